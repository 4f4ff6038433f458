// The screen map: the wrapped rows of the whole document, as the text area would show them on
// a screen of unlimited height. Page-break separators are counted beside it, not stored in it.
#pragma once

#include "layout/wrap.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// One text row: which line it comes from, where in that line it starts, and what it shows.
// For a folded chapter header the offset is 0 and the text is the folded display text.
struct ScreenRow {
    ScreenRow() = default;
    ScreenRow(int line_index, const LineChunk& chunk) : line_index(line_index), offset(chunk.offset), slice(chunk.slice) {}
    ScreenRow(int line_index, int offset, std::u32string text)
        : line_index(line_index), offset(offset), slice(std::move(text)) {}

    std::u32string_view text() const { return slice.view(); }
    friend bool operator==(const ScreenRow& a, const ScreenRow& b) {
        return a.line_index == b.line_index && a.offset == b.offset && a.text() == b.text();
    }

    int line_index = 0;
    int offset = 0;
    TextSlice slice;
};

// Kept for the shape of the map's result; nothing fills or reads it.
using LogicalToScreen = std::map<int, int>;

// What _build_screen_map answers: the map itself and the always-empty mapping. It binds
// directly to a reference to the map, the part every caller uses.
struct ScreenMapRef {
    const std::vector<ScreenRow>& first;
    const LogicalToScreen& second;
    operator const std::vector<ScreenRow>&() const { return first; }
};

// What a folded chapter header shows at the end of its row.
inline constexpr std::u32string_view FOLDED_LABEL = U" \u2500\u2500 Folded (ESC # to unfold)";

// The single row of a folded header at wrap width w: exactly w code points, the label at the right.
std::u32string folded_display_text(const std::u32string& line, int w);

}  // namespace quorbel
