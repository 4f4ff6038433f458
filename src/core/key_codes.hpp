// Key codes: what every reader of keys works with, one integer per key. A byte 0..255 as the
// terminal sent it, a curses key constant, or one of the program's own codes.
#pragma once

#include <array>

namespace quorbel {

// Bytes that keys send as they are.
inline constexpr int KEY_TAB = 9;
inline constexpr int KEY_ESC = 27;

// Curses key constants under their curses names and values; curses.h is included only by the
// curses screen, which checks that the values agree.
inline constexpr int KEY_DOWN = 0402;
inline constexpr int KEY_UP = 0403;
inline constexpr int KEY_LEFT = 0404;
inline constexpr int KEY_RIGHT = 0405;
inline constexpr int KEY_HOME = 0406;
inline constexpr int KEY_BACKSPACE = 0407;
inline constexpr int KEY_DC = 0512;
inline constexpr int KEY_NPAGE = 0522;
inline constexpr int KEY_PPAGE = 0523;
inline constexpr int KEY_ENTER = 0527;
inline constexpr int KEY_END = 0550;
inline constexpr int KEY_RESIZE = 0632;

// Program codes, all above the curses constants.
inline constexpr int KEY_CTRL_ALT_S = 65539;
inline constexpr int KEY_CTRL_ALT_F = 65540;
inline constexpr int KEY_CTRL_ALT_Z = 65541;
inline constexpr int KEY_CTRL_ALT_B = 65543;
inline constexpr int KEY_CTRL_ALT_E = 65544;
inline constexpr int KEY_CTRL_ALT_H = 65545;
inline constexpr int KEY_CTRL_ALT_O = 65546;
inline constexpr int KEY_CTRL_LEFT = 65547;
inline constexpr int KEY_CTRL_RIGHT = 65548;
inline constexpr int KEY_SHIFT_LEFT = 65549;
inline constexpr int KEY_SHIFT_RIGHT = 65550;
inline constexpr int KEY_CTRL_SHIFT_LEFT = 65551;
inline constexpr int KEY_CTRL_SHIFT_RIGHT = 65552;
inline constexpr int KEY_SHIFT_UP = 65555;
inline constexpr int KEY_SHIFT_DOWN = 65556;
inline constexpr int KEY_CTRL_ALT_RBRACKET = 65558;
inline constexpr int KEY_CTRL_ALT_BACKSLASH = 65559;

// F1..F19: element i is F(i + 1).
inline constexpr std::array<int, 19> FUNCTION_KEY_CODES = [] {
    std::array<int, 19> codes{};
    for (int i = 0; i < 19; ++i) codes[static_cast<std::size_t>(i)] = 65568 + i;
    return codes;
}();

// Made by the main loop of the NUL byte that Ctrl+Space sends.
inline constexpr int KEY_CTRL_SPACE = 65587;

// Ctrl+Alt+letter for the letters that have no code of their own above: base + 1 for A.
inline constexpr int CTRL_ALT_KEY_BASE = 65792;

// The code of Ctrl+Alt with a letter 'A'..'Z' (either case): the dedicated code for the seven
// letters that have one, else CTRL_ALT_KEY_BASE + position in the alphabet.
constexpr int ctrl_alt_letter_code(char letter) {
    const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
    switch (upper) {
        case 'S': return KEY_CTRL_ALT_S;
        case 'F': return KEY_CTRL_ALT_F;
        case 'Z': return KEY_CTRL_ALT_Z;
        case 'B': return KEY_CTRL_ALT_B;
        case 'E': return KEY_CTRL_ALT_E;
        case 'H': return KEY_CTRL_ALT_H;
        case 'O': return KEY_CTRL_ALT_O;
        default: return CTRL_ALT_KEY_BASE + (upper - 'A' + 1);
    }
}

// Thrown by every blocking key read once the terminal is gone (end of input, a read error, or
// a termination signal), so that no screen that waits for a key can spin on it.
struct InputLost {};

}  // namespace quorbel
