// The --font-debug report: what font-zoom detection found, for the console or the terminal.
#pragma once

#include "fonts/font_system.hpp"

#include <string>

namespace quorbel {

// The report of a freshly made controller of the kind the editor would use; no line feed
// at the end. Nothing is applied or written.
std::string font_debug_report(const FontSystem& sys = font_system());

}  // namespace quorbel
