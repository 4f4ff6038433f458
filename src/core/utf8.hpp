// UTF-8 to code points and back. Text inside the program is always code points;
// bytes exist only at the edges (files, the terminal, external commands).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorbel {

inline constexpr char32_t REPLACEMENT_CHAR = U'\uFFFD';

// Invalid input becomes U+FFFD, one per maximal invalid subpart (as Unicode recommends),
// so one bad byte never swallows the valid characters after it.
std::u32string utf8_decode(std::string_view bytes);
// The same, written to `out`, which has room for bytes.size() code points; returns how many.
std::size_t utf8_decode_to(char32_t* out, std::string_view bytes);
// The same two bytes a code point, for text whose code points all lie below U+10000 (UCS-2: a
// decoded code point is never a surrogate); nothing once one lies beyond.
std::optional<std::size_t> utf8_decode_ucs2_to(char16_t* out, std::string_view bytes);

// Surrogates and values beyond U+10FFFF are written as U+FFFD.
std::string utf8_encode(std::u32string_view text);
void utf8_append(std::string& out, char32_t cp);
void utf8_append(std::string& out, std::u32string_view text);
// Appends code points below U+0100, one a byte, as UTF-8: runs of ASCII go over whole.
void utf8_append_latin1(std::string& out, std::string_view latin1);
// Appends code points below U+10000, two bytes each (UCS-2: no pairs, no surrogates), as UTF-8.
void utf8_append(std::string& out, std::u16string_view ucs2);

// The same encodings written at `out`, which has room for UTF8_MOST<View> bytes a code point;
// each returns the end of what it wrote. Runs of ASCII go over sixteen or eight at a time.
char* utf8_encode_to(char* out, std::u32string_view text);
char* utf8_encode_to(char* out, std::u16string_view ucs2);
char* utf8_encode_latin1_to(char* out, std::string_view latin1);
template <class View>
inline constexpr std::size_t UTF8_MOST = sizeof(typename View::value_type) == 1 ? 2 : sizeof(typename View::value_type) == 2 ? 3 : 4;

// Length of the UTF-8 sequence that a lead byte starts: 1..4, or 0 for a byte that starts none.
int utf8_sequence_length(unsigned char lead);

// How bytes meant to hold exactly one character stand, as they arrive one at a time.
enum class Utf8Partial { complete, incomplete, invalid };
Utf8Partial utf8_partial(std::string_view bytes);

// Puts a character typed as UTF-8 together from single bytes. A byte that can no longer be part
// of a valid character is dropped at once, so one bad byte never takes the valid characters
// typed after it.
class Utf8Assembler {
public:
    // Adds one byte 128..255; returns the character once the bytes form exactly one.
    std::optional<char32_t> add(unsigned char byte);
    bool empty() const { return pending_.empty(); }
    void clear() { pending_.clear(); }

private:
    std::string pending_;  // at most the first three bytes of one character
};

}  // namespace quorbel
