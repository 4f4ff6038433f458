#include "core/utf8.hpp"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

struct DecodeCase {
    std::string bytes;
    std::u32string text;
};

TEST(Utf8, DecodesValidAndReplacesEachMaximalInvalidSubpart) {
    const DecodeCase cases[] = {
        {"", U""},
        {"abc", U"abc"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xE2\x80\x94", U"\u2014"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFF" "b", U"a\uFFFDb"},
        {"\xC3", U"\uFFFD"},                       // truncated at the end
        {"\xE2\x80" "x", U"\uFFFDx"},              // truncated lead + one continuation: one U+FFFD
        {"\xE2x\xC3\xA9", U"\uFFFDx\u00E9"},       // bad byte does not swallow what follows
        {"\xC0\xAF", U"\uFFFD\uFFFD"},             // overlong lead never valid
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},   // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\x80\x80", U"\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_decode(c.bytes), c.text) << "input bytes: " << c.bytes.size();
    }
}

TEST(Utf8, EncodeRoundTripsAndReplacesUnencodable) {
    const std::u32string text = U"a\u00E9\u2014\U0001F600";
    EXPECT_EQ(utf8_decode(utf8_encode(text)), text);
    EXPECT_EQ(utf8_encode(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8_encode(std::u32string(1, char32_t{0x110000})), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace quorbel
