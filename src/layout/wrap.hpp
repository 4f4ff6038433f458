// Soft wrap: how one document line is cut into the pieces that fill screen rows.
#pragma once

#include "config/constants.hpp"
#include "core/cells.hpp"
#include "document/line.hpp"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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
template <std::same_as<Line> L>  // a stored line, and nothing that merely converts to one
bool is_list_item(const L& line) {
    return line.size() > 2 && line[0] == U'-' && line[1] == U' ';
}
inline constexpr int LIST_INDENT = 2;

namespace wrap_detail {

// Where the row that begins `rest` ends: its length, whether one space after it is consumed,
// whether it is the line's last row, and whether it is uniform (see cut_chunks).
struct RowCut {
    std::size_t length = 0;
    bool consumes_space = false;
    bool last = false;
    bool uniform = false;
};

// The cut of a row that holds no space to break at, filled by `fits` code points of `rest` that
// take `cells` cells (unknown when `ascii`: they are then all ASCII); apart from the row cut at
// a space, which most rows of prose are, so that that road stays short.
bool cut_without_space(std::u32string_view rest, bool complete, std::size_t fits, int cells, bool ascii, RowCut& cut);

// Cuts one row of `width` cells off `rest`. `complete` tells that rest runs to the end of the
// line. False when rest is too short to tell.
inline bool cut_row(std::u32string_view rest, bool complete, std::size_t width, RowCut& cut) {
    // The code points that fill the row; the one after them is the first left out. ASCII text
    // takes the short road, one cell per code point, when the one after is no combining mark.
    const bool ascii = all_ascii(rest.substr(0, width + 1));
    std::size_t fits = std::min(width, rest.size());
    int cells = 0;
    if (!ascii) {
        const CellFit fit = fit_in_cells(rest, static_cast<int>(width));
        fits = fit.length;
        cells = fit.cells;
    }
    if (fits == rest.size()) {
        cut = {rest.size(), false, true};
        return complete;
    }
    // A space at the very start of the rest would leave an empty piece.
    for (std::size_t c = fits; c > 0; --c) {
        if (rest[c] == U' ') {
            cut = {c, true, false};
            return true;
        }
    }
    return cut_without_space(rest, complete, fits, cells, ascii, cut);
}

// A line held as one string: the rest is always all of it.
class WholeText {
public:
    explicit WholeText(std::u32string_view text) : text_(text) {}
    void cut(std::size_t pos, std::size_t width, RowCut& out) const { cut_row(text_.substr(pos), true, width, out); }

private:
    std::u32string_view text_;
};

// A Line read through a window of a few thousand code points that slides along as rows are
// cut, so that wrapping never needs the line in one piece and a wrap that starts mid-line reads
// only what it cuts.
class LineWindow {
public:
    explicit LineWindow(const Line& line) : line_(line) {}
    void cut(std::size_t pos, std::size_t width, RowCut& out) {
        for (std::size_t want = 2 * width + 64;; want *= 2) {
            const std::size_t end = base_ + buf_.size();
            if (pos < base_ || pos > end || (end < line_.size() && pos + want > end)) fill(pos, want);
            const bool complete = base_ + buf_.size() == line_.size();
            if (cut_row(std::u32string_view(buf_).substr(pos - base_), complete, width, out) || complete) return;
        }
    }

private:
    // The window starts small, for a re-wrap that stops after a row or two, and grows as it
    // slides, for one that goes on.
    static constexpr std::size_t LARGEST_BLOCK = 4096;
    void fill(std::size_t pos, std::size_t want) {
        base_ = pos;
        block_ = std::min(2 * block_, LARGEST_BLOCK);
        buf_.resize(std::min(std::max(want, block_), line_.size() - std::min(pos, line_.size())));
        line_.copy_into(buf_.data(), pos, buf_.size());
    }

    const Line& line_;
    std::u32string buf_;
    std::size_t base_ = 0;
    std::size_t block_ = 128;
};

// Calls on_chunk(chunk, uniform), or on_chunk(chunk) when it takes no flag.
template <class OnChunk>
decltype(auto) hand_chunk(OnChunk& on_chunk, LineChunk chunk, bool uniform) {
    if constexpr (std::is_invocable_v<OnChunk&, LineChunk, bool>)
        return on_chunk(chunk, uniform);
    else
        return on_chunk(chunk);
}

// Hands on_chunk the chunks of a line in order, from the chunk that starts at `from` (0, or the
// offset of one of the line's chunks), until it returns false. A list item's body wraps two
// cells narrower, its first chunk keeping the "- ". A chunk is uniform when it and the
// character after it all take the same cells, at least one, and none is a space: among such
// characters every row is cut to its length, whatever they are.
template <class Text, class OnChunk>
void cut_chunks(Text& text, bool item, int width, std::size_t from, OnChunk on_chunk) {
    const std::size_t marker = item ? 2 : 0;
    const std::size_t w = static_cast<std::size_t>(std::max(1, item ? width - 2 : width));
    bool first = from == 0;
    std::size_t pos = first ? marker : from;
    for (;;) {
        RowCut cut;
        text.cut(pos, w, cut);
        const LineChunk chunk{first ? 0 : static_cast<int>(pos), static_cast<int>(cut.length + (first ? marker : 0))};
        // A list item's first row holds the marker's space.
        if (!hand_chunk(on_chunk, chunk, cut.uniform && !(first && item)) || cut.last) return;
        pos += cut.length + (cut.consumes_space ? 1 : 0);
        first = false;
    }
}

}  // namespace wrap_detail

// Where a row of `width` cells cuts `text`: calls piece(start, length) for each piece in
// order, copying nothing. Only U+0020 breaks, and the space at a break belongs to no piece.
template <class OnPiece>
void wrap_pieces(std::u32string_view text, int width, OnPiece piece) {
    wrap_detail::WholeText whole(text);
    wrap_detail::cut_chunks(whole, false, width, 0, [&](LineChunk c) {
        piece(static_cast<std::size_t>(c.offset), static_cast<std::size_t>(c.length));
        return true;
    });
}

// The chunks of one line at wrap width `width`, handed to on_chunk(LineChunk), or to
// on_chunk(LineChunk, bool uniform), in order; a list item's body wraps two cells narrower, its
// first chunk keeping the "- ".
template <class OnChunk>
void for_each_chunk(std::u32string_view line, int width, OnChunk on_chunk) {
    wrap_detail::WholeText whole(line);
    wrap_detail::cut_chunks(whole, is_list_item(line), width, 0, [&](LineChunk c, bool uniform) {
        wrap_detail::hand_chunk(on_chunk, c, uniform);
        return true;
    });
}

// The same for a stored line, starting at its chunk at offset `from` and going on while
// on_chunk returns true: re-wrapping after an edit starts near the edit and stops where the
// rows meet the old ones again.
template <class OnChunk>
void for_each_chunk_from(const Line& line, int width, int from, OnChunk on_chunk) {
    const bool item = is_list_item(line);
    const std::size_t start = static_cast<std::size_t>(std::max(0, from));
    if (start == 0) {
        // A line stored in one block is cut where it lies, or, stored one or two bytes a code
        // point and short as most paragraphs are, from one copy of it widened on the stack.
        constexpr std::size_t SHORT = 1024;
        char32_t widened[SHORT];
        const std::optional<std::u32string_view> text = line.whole_text(widened, SHORT);
        if (text && !text->empty()) {
            wrap_detail::WholeText whole(*text);
            wrap_detail::cut_chunks(whole, item, width, 0, on_chunk);
            return;
        }
    }
    wrap_detail::LineWindow window(line);
    wrap_detail::cut_chunks(window, item, width, start, on_chunk);
}

template <class OnChunk>
void for_each_chunk(const Line& line, int width, OnChunk on_chunk) {
    for_each_chunk_from(line, width, 0, [&](LineChunk c, bool uniform) {
        wrap_detail::hand_chunk(on_chunk, c, uniform);
        return true;
    });
}

// Whether for_each_chunk gives the line as one chunk of its whole length, told without wrapping
// it: a line that fits in the row whole, list item or not. (A line longer than the row in code
// points but not in cells is left to for_each_chunk.)
inline bool fits_one_row(std::u32string_view line, int width) {
    const auto w = static_cast<std::size_t>(std::max(1, width));
    return line.size() <= w && cells_of_piece(line) <= w;
}
template <std::same_as<Line> L>
bool fits_one_row(const L& line, int width) {
    const auto w = static_cast<std::size_t>(std::max(1, width));
    if (line.size() > w) return false;
    // No character takes more than two cells: a line that short fits whatever it holds, and
    // its text is not read.
    if (2 * line.size() <= w) return true;
    std::size_t cells = 0;
    line.for_each_stored_piece(0, line.size(), [&](auto piece) { cells += cells_of_piece(piece); });
    return cells <= w;
}

// The pieces that rows of `width` cells cut the line into, and the chunks that place them, as
// lists: for callers that keep them rather than walk them.
std::vector<std::u32string> wrap_line(std::u32string_view line, int width);
std::vector<LineChunk> chunks_for_line(std::u32string_view line, int width);
template <std::same_as<Line> L>
std::vector<LineChunk> chunks_for_line(const L& line, int width) {
    std::vector<LineChunk> chunks;
    for_each_chunk(line, width, [&](LineChunk c) { chunks.push_back(c); });
    return chunks;
}

}  // namespace quorbel
