#include "layout/wrap.hpp"

namespace quorbel {

bool wrap_detail::cut_without_space(std::u32string_view rest, bool complete, std::size_t fits, int cells, bool ascii,
                                    RowCut& cut) {
    // A character wider than the row still takes a row of its own, with its combining marks.
    std::size_t length = fits;
    if (length == 0) {
        length = 1;
        while (length < rest.size() && cell_width(rest[length]) == 0) ++length;
        if (length == rest.size()) {
            cut = {length, false, true};
            return complete;
        }
    }
    // Whether the row's characters all take `w` cells: no character takes more than two, so
    // twice as many cells as characters says it for two.
    int w = 1;
    bool one_width = ascii;
    if (!ascii && length == fits && cells == 2 * static_cast<int>(length)) {
        w = 2;
        one_width = true;
    } else if (!ascii) {
        w = cell_width(rest[0]);
        one_width = length == 1 || w == 1;
        for (std::size_t i = 1; i < length && one_width && w == 1; ++i) one_width = cell_width(rest[i]) == 1;
    }
    // Nothing after the first character is a space: the caller's search has looked.
    const bool uniform = one_width && w > 0 && rest[0] != U' ' && cell_width(rest[length]) == w;
    cut = {length, false, false, uniform};
    return true;
}

std::vector<std::u32string> wrap_line(std::u32string_view line, int width) {
    std::vector<std::u32string> pieces;
    wrap_pieces(line, width, [&](std::size_t start, std::size_t length) { pieces.emplace_back(line.substr(start, length)); });
    return pieces;
}

std::vector<LineChunk> chunks_for_line(std::u32string_view line, int width) {
    std::vector<LineChunk> chunks;
    for_each_chunk(line, width, [&](LineChunk c) { chunks.push_back(c); });
    return chunks;
}

}  // namespace quorbel
