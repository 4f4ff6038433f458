// The key diagnostic screen: shows the raw bytes of every key pressed, without decoding,
// until Ctrl+C or Ctrl+D.
#pragma once

#include "core/screen.hpp"

#include <string>
#include <vector>

namespace quorbel {

void key_debug(Screen& stdscr);

// One line of the diagnostic: the bytes in hexadecimal, in decimal and as text.
std::string key_debug_line(const std::vector<int>& bytes);

}  // namespace quorbel
