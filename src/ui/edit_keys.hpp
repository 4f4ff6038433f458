// Keys that every line editor of the prompts and boxes treats alike.
#pragma once

#include "core/key_codes.hpp"

namespace quorbel {

// Raw mode delivers Enter as 13 and Ctrl+J as 10; both end a line.
constexpr bool is_enter_key(int key) { return key == 13 || key == 10; }

// Terminals send 127 or Ctrl+H (8) for Backspace; 127 is never a typed character.
constexpr bool is_backspace_key(int key) { return key == KEY_BACKSPACE || key == 127 || key == 8; }

constexpr bool is_printable_ascii(int key) { return key >= 32 && key <= 126; }

}  // namespace quorbel
