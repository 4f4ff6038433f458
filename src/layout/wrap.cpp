#include "layout/wrap.hpp"

#include "editor/editor.hpp"

namespace quorbel {

std::vector<LineChunk> Editor::_chunks_for_line(std::u32string_view line, int width) {
    std::vector<LineChunk> chunks;
    for_each_chunk(line, width, [&](LineChunk c) { chunks.push_back(c); });
    return chunks;
}

}  // namespace quorbel
