// Soft wrap: how one document line is cut into the pieces that fill screen rows.
#pragma once

#include "config/constants.hpp"
#include "editor/shared.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace quorbel {

// A stretch of a shared text: the handle keeps the text alive, so holding one copies no
// characters however long the line, and a whole map of them costs no allocation per row.
class TextSlice {
public:
    TextSlice() = default;
    // A text of its own, such as a folded header's display text.
    explicit TextSlice(std::u32string own) : source_(std::move(own)), length_(static_cast<int>(source_.size())) {}
    TextSlice(const Line& source, int start, int length) : source_(source), start_(start), length_(length) {}

    std::u32string_view view() const {
        return std::u32string_view(source_.get()).substr(static_cast<std::size_t>(start_), static_cast<std::size_t>(length_));
    }

private:
    Line source_;
    int start_ = 0;
    int length_ = 0;
};

// One wrapped piece of a line: the text is exactly the piece of the line that starts at offset.
struct LineChunk {
    LineChunk() = default;
    LineChunk(int offset, TextSlice text) : offset(offset), slice(std::move(text)) {}
    LineChunk(int offset, std::u32string text) : offset(offset), slice(std::move(text)) {}

    std::u32string_view text() const { return slice.view(); }
    friend bool operator==(const LineChunk& a, const LineChunk& b) { return a.offset == b.offset && a.text() == b.text(); }

    int offset = 0;
    TextSlice slice;
};

// The number of cells a text row holds on a terminal `cols` wide; never below 1.
constexpr int wrap_width(int cols) { return std::max(1, std::max(1, cols) - 2 * TEXT_MARGIN); }

// A line that begins with "- " and has more after it; its continuation rows are indented by
// LIST_INDENT, so that they line up under the text after the marker.
inline bool is_list_item(const std::u32string& line) {
    return line.size() > 2 && line[0] == U'-' && line[1] == U' ';
}
inline constexpr int LIST_INDENT = 2;

}  // namespace quorbel
