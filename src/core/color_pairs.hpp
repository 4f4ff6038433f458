// The colour pairs the editor sets up at start; every drawing subsystem uses them by these names.
#pragma once

namespace quorbel {

inline constexpr int PAIR_BAR = 1;        // black on white: title and status bars, viewer title rows
inline constexpr int PAIR_INPUT = 2;      // black on yellow: prompt line, boxes, footers
inline constexpr int PAIR_HIGHLIGHT = 3;  // white on blue: selected row, focused name field
inline constexpr int PAIR_MARKER = 4;     // white on default, dimmed: page-break separators, end marker

}  // namespace quorbel
