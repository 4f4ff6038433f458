#include "ui/word_wrap.hpp"

#include "core/cells.hpp"

#include <string_view>

namespace quorbel {

std::vector<std::u32string> wrap_words(const std::vector<std::u32string>& lines, int width) {
    const std::size_t limit = width > 0 ? static_cast<std::size_t>(width) : 0;
    std::vector<std::u32string> rows;
    for (const std::u32string& line : lines) {
        if (line.empty()) {
            rows.emplace_back();
            continue;
        }
        // Every space separates two pieces, so a run of n spaces leaves n - 1 empty pieces between
        // words; joining them back with one space each restores the run.
        std::u32string row;
        std::size_t row_cells = 0;
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = line.find(U' ', start);
            const std::size_t length = end == std::u32string::npos ? std::u32string::npos : end - start;
            const std::u32string_view piece = std::u32string_view(line).substr(start, length);
            const auto piece_cells = static_cast<std::size_t>(cells_of(piece));
            if (!row.empty() && row_cells + 1 + piece_cells <= limit) {
                row += U' ';
                row += piece;
                row_cells += 1 + piece_cells;
            } else {
                if (!row.empty()) rows.push_back(row);
                row = piece;
                row_cells = piece_cells;
            }
            if (end == std::u32string::npos) break;
            start = end + 1;
        }
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

}  // namespace quorbel
