#include "layout/wrap.hpp"

#include "editor/editor.hpp"

namespace quorbel {

std::vector<std::u32string> Editor::_wrap_line(const std::u32string& line, int width) {
    const std::size_t w = static_cast<std::size_t>(std::max(1, width));
    std::vector<std::u32string> pieces;
    std::size_t pos = 0;
    while (line.size() - pos > w) {
        // Only U+0020 breaks; a space at the very start of the rest would leave an empty piece.
        std::size_t brk = 0;
        for (std::size_t c = w; c > 0; --c) {
            if (line[pos + c] == U' ') {
                brk = c;
                break;
            }
        }
        if (brk > 0) {
            pieces.push_back(line.substr(pos, brk));
            pos += brk + 1;
        } else {
            pieces.push_back(line.substr(pos, w));
            pos += w;
        }
    }
    pieces.push_back(line.substr(pos));
    return pieces;
}

std::vector<LineChunk> Editor::_chunks_for_line(const std::u32string& line, int width) {
    const bool item = is_list_item(line);
    const std::u32string body = item ? line.substr(2) : std::u32string();
    const std::u32string& text = item ? body : line;
    std::vector<std::u32string> pieces = _wrap_line(text, item ? std::max(1, width - 2) : width);

    std::vector<LineChunk> chunks;
    chunks.reserve(pieces.size());
    std::size_t p = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::size_t len = pieces[k].size();
        if (!item) chunks.push_back({static_cast<int>(p), std::move(pieces[k])});
        else if (k == 0) chunks.push_back({0, U"- " + pieces[k]});
        else chunks.push_back({static_cast<int>(p + 2), std::move(pieces[k])});
        if (k + 1 < pieces.size()) {
            p += len;
            if (p < text.size() && text[p] == U' ') ++p;
        }
    }
    return chunks;
}

}  // namespace quorbel
