// Soft wrap: how one document line is cut into the pieces that fill screen rows.
#pragma once

#include "config/constants.hpp"
#include "core/cells.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// One wrapped piece of a line: `length` code points of the line from `offset`. It names its
// piece by position only, so a layout of many lines holds no text and no handle.
struct LineChunk {
    int offset = 0;
    int length = 0;

    std::u32string_view text_in(std::u32string_view line) const {
        return line.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }
    friend bool operator==(const LineChunk&, const LineChunk&) = default;
};

// The number of cells a text row holds on a terminal `cols` wide; never below 1.
constexpr int wrap_width(int cols) { return std::max(1, std::max(1, cols) - 2 * TEXT_MARGIN); }

// A line that begins with "- " and has more after it; its continuation rows are indented by
// LIST_INDENT, so that they line up under the text after the marker.
inline bool is_list_item(std::u32string_view line) { return line.size() > 2 && line[0] == U'-' && line[1] == U' '; }
inline constexpr int LIST_INDENT = 2;

// Where a row of `width` cells cuts `text`: calls piece(start, length) for each piece in
// order, copying nothing. Only U+0020 breaks, and the space at a break belongs to no piece.
template <class OnPiece>
void wrap_pieces(std::u32string_view text, int width, OnPiece piece) {
    const std::size_t w = static_cast<std::size_t>(std::max(1, width));
    // ASCII text takes the short road, one cell per code point.
    const bool narrow = all_ascii(text);
    std::size_t pos = 0;
    for (;;) {
        const std::u32string_view rest = text.substr(pos);
        // The code points of the rest that fill the row; the one after them is the first left out.
        const std::size_t fits = narrow ? std::min(w, rest.size()) : fitting_prefix(rest, static_cast<int>(w));
        if (fits == rest.size()) break;
        // A space at the very start of the rest would leave an empty piece.
        std::size_t brk = 0;
        for (std::size_t c = fits; c > 0; --c) {
            if (rest[c] == U' ') {
                brk = c;
                break;
            }
        }
        if (brk > 0) {
            piece(pos, brk);
            pos += brk + 1;
            continue;
        }
        // A character wider than the row still takes a row of its own, with its combining marks.
        std::size_t cut = fits;
        if (cut == 0) {
            cut = 1;
            while (cut < rest.size() && cell_width(rest[cut]) == 0) ++cut;
            if (cut == rest.size()) break;
        }
        piece(pos, cut);
        pos += cut;
    }
    piece(pos, text.size() - pos);
}

// The chunks of one line at wrap width `width`, handed to on_chunk(LineChunk) in order; a list
// item's body wraps two cells narrower, its first chunk keeping the "- ".
template <class OnChunk>
void for_each_chunk(std::u32string_view line, int width, OnChunk on_chunk) {
    const bool item = is_list_item(line);
    const std::u32string_view text = item ? line.substr(2) : line;
    bool first = true;
    wrap_pieces(text, item ? std::max(1, width - 2) : width, [&](std::size_t start, std::size_t length) {
        const int offset = static_cast<int>(start) + (item && !first ? 2 : 0);
        on_chunk(LineChunk{offset, static_cast<int>(length) + (item && first ? 2 : 0)});
        first = false;
    });
}

// Whether for_each_chunk gives the line as one chunk of its whole length, told without wrapping
// it: a line that fits in the row whole, list item or not. (A line longer than the row in code
// points but not in cells is left to for_each_chunk.)
inline bool fits_one_row(std::u32string_view line, int width) {
    const int w = std::max(1, width);
    return line.size() <= static_cast<std::size_t>(w) && (all_ascii(line) || cells_of(line) <= w);
}

// The pieces that rows of `width` cells cut the line into, and the chunks that place them, as
// lists: for callers that keep them rather than walk them.
std::vector<std::u32string> wrap_line(std::u32string_view line, int width);
std::vector<LineChunk> chunks_for_line(std::u32string_view line, int width);

}  // namespace quorbel
