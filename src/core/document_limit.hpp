// The one bound on a document's size. Every reader, insert and paste keeps to it, and every
// format cap is derived from it, so that whatever the editor holds it can save and open again.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorbel {

// Code points of the text, each line break counting as one.
inline constexpr std::size_t DOCUMENT_MAX_CHARS = 20'000'000;
inline constexpr std::string_view DOCUMENT_MAX_CHARS_TEXT = "20,000,000";

// The size the limit counts: the characters of the lines joined by line breaks.
template <class Lines>
std::size_t joined_length(const Lines& lines) {
    std::size_t n = lines.empty() ? 0 : lines.size() - 1;
    for (const auto& line : lines) n += line.size();
    return n;
}

}  // namespace quorbel
