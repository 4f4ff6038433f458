/*
 * Trims text, lower-cases it and writes out numbers. Lower-casing UTF-8 decodes all of it, maps it
 * and encodes it again, while trimming UTF-8 decodes one character at a time from either end and
 * returns a view into the caller's bytes. Grouped numbers are built from the plain digits.
 */
#include "core/text.hpp"

#include "core/utf8.hpp"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace quorbel {

bool detail::is_white_space_beyond_ascii(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

std::u32string_view trim(std::u32string_view text) {
    while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
    return text;
}

namespace {

// Whether the bytes decode to exactly one white-space character.
bool white_space_char(std::string_view bytes) {
    const std::u32string cp = utf8_decode(bytes);
    return cp.size() == 1 && cp[0] != REPLACEMENT_CHAR && is_white_space(cp[0]);
}

bool continuation_byte(char b) { return (static_cast<unsigned char>(b) & 0xC0) == 0x80; }

}  // namespace

std::string_view trim(std::string_view utf8) {
    for (;;) {
        if (utf8.empty()) return utf8;
        // A byte that starts no sequence gives 0; taking it as one byte makes it decode to U+FFFD,
        // which ends the loop.
        const std::size_t len = std::max(1, utf8_sequence_length(static_cast<unsigned char>(utf8.front())));
        if (len > utf8.size() || !white_space_char(utf8.substr(0, len))) break;
        utf8.remove_prefix(len);
    }
    for (;;) {
        // Steps back to the last character's lead byte, over three bytes at most. In "a" followed
        // by E2 80 83, start goes from 3 to 1 and the last three bytes are tested together.
        std::size_t start = utf8.size() - 1;
        while (start > 0 && utf8.size() - start < 4 && continuation_byte(utf8[start])) --start;
        if (!white_space_char(utf8.substr(start))) break;
        utf8.remove_suffix(utf8.size() - start);
        if (utf8.empty()) break;
    }
    return utf8;
}

std::u32string lower_case(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Plain ASCII, the bulk of names, needs no trip through ICU.
        if (c < 0x80) {
            out.push_back(c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c);
            continue;
        }
        const UChar32 cp = static_cast<UChar32>(c);
        // Each character is mapped alone and by the root locale, so neither its neighbours nor the
        // user's language alter the result. U+0130 gives two code points, hence the loop over the
        // result.
        icu::UnicodeString one = icu::UnicodeString::fromUTF32(&cp, 1);
        one.toLower(icu::Locale::getRoot());
        for (int32_t i = 0; i < one.length(); i = one.moveIndex32(i, 1)) out.push_back(static_cast<char32_t>(one.char32At(i)));
    }
    return out;
}

std::string lower_case(std::string_view utf8) { return utf8_encode(lower_case(utf8_decode(utf8))); }

std::u32string number_text(long long n) {
    const std::string digits = std::to_string(n);
    return {digits.begin(), digits.end()};
}

std::u32string group_thousands(long long n) {
    const std::u32string text = number_text(n);
    const std::size_t sign = n < 0 ? 1 : 0;
    std::u32string out = text.substr(0, sign);
    for (std::size_t i = sign; i < text.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: 1234567 gets one before the 2
        // and one before the 5. The test against sign keeps -123 from becoming "-,123".
        if (i > sign && (text.size() - i) % 3 == 0) out.push_back(U',');
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace quorbel
