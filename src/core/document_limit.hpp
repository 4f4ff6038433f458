// The one bound on a document's size. Every reader, edit and writer keeps to it, and every
// format cap is derived from it, so that whatever the editor holds it can save and open again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorbel {

// Code points of the text, each line break counting as one.
inline constexpr std::size_t DOCUMENT_MAX_CHARS = 20'000'000;
inline constexpr std::u32string_view DOCUMENT_MAX_CHARS_TEXT = U"20,000,000";

// Whether an edit that takes a document of `before` characters to `after` is refused: only
// growth is, so that a document past the limit by other means may still shrink.
inline constexpr bool grows_past_limit(std::size_t before, std::size_t after) {
    return after > before && after > DOCUMENT_MAX_CHARS;
}

// What a command that would grow the document past the limit says, its name first ("Paste").
inline std::u32string growth_refusal(std::u32string_view command) {
    return std::u32string(command) + U" refused: the document would grow past " + std::u32string(DOCUMENT_MAX_CHARS_TEXT) +
           U" characters.";
}

// The size the limit counts: the characters of the lines joined by line breaks.
template <class Lines>
std::size_t joined_length(const Lines& lines) {
    std::size_t n = lines.empty() ? 0 : lines.size() - 1;
    for (const auto& line : lines) n += line.size();
    return n;
}

}  // namespace quorbel
