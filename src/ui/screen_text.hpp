// Texts fitted to the screen: cut and padded to a number of columns (one column per code point),
// and written only where they start inside the grid.
#pragma once

#include "core/screen.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace quorbel {

// The first `width` characters of `text`, padded with spaces to exactly `width` (none when width <= 0).
inline std::u32string fit_text(std::u32string_view text, int width) {
    const std::size_t n = width > 0 ? static_cast<std::size_t>(width) : 0;
    std::u32string out(text.substr(0, std::min(n, text.size())));
    out.resize(n, U' ');
    return out;
}

// The first `width` characters of `text`, without padding.
inline std::u32string_view cut_text(std::u32string_view text, int width) {
    return text.substr(0, width > 0 ? std::min(static_cast<std::size_t>(width), text.size()) : 0);
}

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
