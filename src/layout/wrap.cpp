#include "layout/wrap.hpp"

namespace quorbel {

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
