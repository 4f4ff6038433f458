// The cursor shape the settings ask for ("cursor_type", "cursor_blink"), as the two requests
// that set it: the DECSCUSR parameter of terminal emulators and the Linux console's value.
#pragma once

#include "config/settings.hpp"

#include <string>

namespace quorbel {

// 1 or 2 block, 3 or 4 underline, 5 or 6 bar, the odd value blinking; an unknown type is a block.
int cursor_decscusr(const Settings& cfg);

// The Linux console's cursor: 6 block or 2 underline (a bar counts as underline), plus 16 for
// a steady cursor; one of 2, 6, 18 and 22.
int console_cursor_value(const Settings& cfg);

// The bytes that ask for the shape `value`; 0 gives the terminal's own shape back.
std::string cursor_shape_request(bool on_console, int value);

}  // namespace quorbel
