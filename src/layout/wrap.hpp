// Soft wrap: how one document line is cut into the pieces that fill screen rows.
#pragma once

#include "config/constants.hpp"

#include <algorithm>
#include <string>

namespace quorbel {

// One wrapped piece of a line: the text is exactly the piece of the line that starts at offset.
struct LineChunk {
    int offset = 0;
    std::u32string text;
    friend bool operator==(const LineChunk&, const LineChunk&) = default;
};

// The number of code points a text row holds on a terminal `cols` wide; never below 1.
constexpr int wrap_width(int cols) { return std::max(1, std::max(1, cols) - 2 * TEXT_MARGIN); }

// A line that begins with "- " and has more after it; its continuation rows are indented by two.
inline bool is_list_item(const std::u32string& line) {
    return line.size() > 2 && line[0] == U'-' && line[1] == U' ';
}

}  // namespace quorbel
