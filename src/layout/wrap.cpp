#include "layout/wrap.hpp"

#include "editor/editor.hpp"

#include <string_view>

namespace quorbel {

namespace {

// A piece of a line: where it starts and how long it is.
struct Piece {
    std::size_t start;
    std::size_t length;
};

// Where _wrap_line cuts `text`, without copying any of it.
std::vector<Piece> wrap_pieces(std::u32string_view text, int width) {
    const std::size_t w = static_cast<std::size_t>(std::max(1, width));
    std::vector<Piece> pieces;
    pieces.reserve(text.size() / w + 1);
    std::size_t pos = 0;
    while (text.size() - pos > w) {
        // Only U+0020 breaks; a space at the very start of the rest would leave an empty piece.
        std::size_t brk = 0;
        for (std::size_t c = w; c > 0; --c) {
            if (text[pos + c] == U' ') {
                brk = c;
                break;
            }
        }
        if (brk > 0) {
            pieces.push_back({pos, brk});
            pos += brk + 1;
        } else {
            pieces.push_back({pos, w});
            pos += w;
        }
    }
    pieces.push_back({pos, text.size() - pos});
    return pieces;
}

}  // namespace

std::vector<std::u32string> Editor::_wrap_line(const std::u32string& line, int width) {
    std::vector<std::u32string> out;
    for (const Piece& p : wrap_pieces(line, width)) out.push_back(line.substr(p.start, p.length));
    return out;
}

// The positions in the line follow from the pieces directly: a piece of a list item's body
// starts two code points further into the line than into the body. The chunks share the line.
std::vector<LineChunk> Editor::_chunks_for_line(const Line& line, int width) {
    const bool item = is_list_item(line);
    const std::u32string_view text = item ? std::u32string_view(line.get()).substr(2) : std::u32string_view(line.get());
    const std::vector<Piece> pieces = wrap_pieces(text, item ? std::max(1, width - 2) : width);
    std::vector<LineChunk> chunks;
    chunks.reserve(pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const int start = static_cast<int>(pieces[k].start) + (item && k > 0 ? 2 : 0);
        const int length = static_cast<int>(pieces[k].length) + (item && k == 0 ? 2 : 0);
        chunks.emplace_back(start, TextSlice(line, start, length));
    }
    return chunks;
}

}  // namespace quorbel
