// Writes that the terminal takes: only those that start inside the grid. Texts are fitted to
// their room with fit_text and cut_text (core/cells.hpp).
#pragma once

#include "core/cells.hpp"
#include "core/screen.hpp"

#include <string>
#include <string_view>

namespace quorbel {

inline bool on_screen(const Screen& screen, int y, int x) {
    return y >= 0 && y < screen.rows() && x >= 0 && x < screen.cols();
}

// A write the terminal would refuse is skipped; returns whether it was made.
inline bool put_on_screen(Screen& screen, int y, int x, std::u32string_view text, Attr attr) {
    if (!on_screen(screen, y, x)) return false;
    screen.put(y, x, text, attr);
    return true;
}

}  // namespace quorbel
