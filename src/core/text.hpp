// Small operations on code-point text that several subsystems share: what counts as white
// space, trimming, lower case and numbers written out.
#pragma once

#include <string>
#include <string_view>

namespace quorbel {

namespace detail {
bool is_white_space_beyond_ascii(char32_t c);
}

// The program's one notion of white space: Unicode white space and the four information
// separators U+001C..U+001F besides. ASCII is answered here, as counting the words of a long
// document asks about every character.
inline bool is_white_space(char32_t c) {
    if (c < 0x80) return (c >= U'\t' && c <= U'\r') || (c >= 0x1C && c <= U' ');
    return detail::is_white_space_beyond_ascii(c);
}

// The text without white space at either end.
std::u32string_view trim(std::u32string_view text);
// The same for UTF-8 bytes; a byte that is not part of a valid character is no white space.
std::string_view trim(std::string_view utf8);

// The full Unicode lower-case mapping of each character (one may become several), by which
// names and settings are compared without regard to letter case.
std::u32string lower_case(std::u32string_view text);
// The same for UTF-8 bytes; invalid bytes become U+FFFD.
std::string lower_case(std::string_view utf8);

// The number in decimal digits, with a leading "-" when negative.
std::u32string number_text(long long n);
// The same with a comma between groups of three digits: 1234567 as "1,234,567".
std::u32string group_thousands(long long n);

}  // namespace quorbel
