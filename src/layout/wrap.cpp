#include "layout/wrap.hpp"

#include "core/cells.hpp"
#include "editor/editor.hpp"

#include <string_view>

namespace quorbel {

namespace {

// Where soft wrap cuts `text` at `width` cells, without copying any of it: calls piece(start, length) for each
// piece in order. Rows hold `width` cells; ASCII text takes the short road, one cell per code
// point.
template <class OnPiece>
void wrap_pieces(std::u32string_view text, int width, OnPiece piece) {
    const std::size_t w = static_cast<std::size_t>(std::max(1, width));
    const bool narrow = all_ascii(text);
    std::size_t pos = 0;
    for (;;) {
        const std::u32string_view rest = text.substr(pos);
        // The code points of the rest that fill the row; the one after them is the first left out.
        const std::size_t fits = narrow ? std::min(w, rest.size()) : fitting_prefix(rest, static_cast<int>(w));
        if (fits == rest.size()) break;
        // Only U+0020 breaks; a space at the very start of the rest would leave an empty piece.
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

}  // namespace

// The positions in the line follow from the pieces directly: a piece of a list item's body
// starts two code points further into the line than into the body. The chunks share the line.
std::vector<LineChunk> Editor::_chunks_for_line(const Line& line, int width) {
    const bool item = is_list_item(line);
    const std::u32string_view text = item ? std::u32string_view(line.get()).substr(2) : std::u32string_view(line.get());
    const int w = item ? std::max(1, width - 2) : width;
    std::vector<LineChunk> chunks;
    chunks.reserve(text.size() / static_cast<std::size_t>(std::max(1, w)) + 1);
    wrap_pieces(text, w, [&](std::size_t piece_start, std::size_t piece_length) {
        const bool first = chunks.empty();
        const int start = static_cast<int>(piece_start) + (item && !first ? 2 : 0);
        const int length = static_cast<int>(piece_length) + (item && first ? 2 : 0);
        chunks.emplace_back(start, TextSlice(line, start, length));
    });
    return chunks;
}

}  // namespace quorbel
