// Whether the program runs directly on a Linux virtual console rather than in a terminal
// emulator, a multiplexer or under a display server.
#pragma once

#include "fonts/font_system.hpp"

namespace quorbel {

bool on_linux_console(const FontSystem& sys = font_system());

}  // namespace quorbel
