// Turns a fixed text written as a raw string literal, one entry a line, into its entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// The literal opens with a line break and ends with one, so that its first and last
// entries sit on lines of their own in the source; both are dropped here.
inline std::vector<std::u32string> text_entries(std::u32string_view block) {
    if (!block.empty() && block.front() == U'\n') block.remove_prefix(1);
    if (!block.empty() && block.back() == U'\n') block.remove_suffix(1);
    std::vector<std::u32string> entries;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = block.find(U'\n', start);
        entries.emplace_back(block.substr(start, end - start));
        if (end == std::u32string_view::npos) break;
        start = end + 1;
    }
    return entries;
}

}  // namespace quorbel
