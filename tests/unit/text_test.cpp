#include "core/text.hpp"

#include <gtest/gtest.h>

#include <climits>

#include <unicode/uchar.h>

namespace quorbel {
namespace {

TEST(Text, WhiteSpaceIsUnicodeWhiteSpaceAndTheInformationSeparators) {
    const std::u32string_view spaces =
        U"\t\n\v\f\r\x1C\x1D\x1E\x1F \u0085\u00A0\u1680\u2000\u2005\u200A\u2028\u2029\u202F\u205F\u3000";
    for (char32_t c : spaces) EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
    for (char32_t c : std::u32string_view(U"a\x1B\u200B\u2060\uFEFF_-")) EXPECT_FALSE(is_white_space(c)) << static_cast<unsigned>(c);
    // ASCII takes a road of its own; it must give what the Unicode property gives.
    for (char32_t c = 0; c < 0x80; ++c)
        EXPECT_EQ(is_white_space(c), u_isUWhiteSpace(static_cast<UChar32>(c)) || (c >= 0x1C && c <= 0x1F)) << static_cast<unsigned>(c);
}

TEST(Text, TrimTakesWhiteSpaceFromBothEndsOnly) {
    const struct {
        std::u32string_view in, out;
    } cases[] = {
        {U"  yes\t", U"yes"},
        {U"\x1C\u3000 two  words \u00A0\x1F", U"two  words"},
        {U" \n ", U""},
        {U"", U""},
        {U"\u200Bword", U"\u200Bword"},  // a zero-width space is no white space
    };
    for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out);
}

TEST(Text, TrimOfUtf8KeepsInvalidBytesAndWholeCharacters) {
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"  yes\t", "yes"},
        {"\xC2\xA0\xE3\x80\x80two words\xE2\x80\xA8\x1F", "two words"},  // U+00A0, U+3000, U+2028
        {" \r\n ", ""},
        {"", ""},
        {"\xC2", "\xC2"},                    // a lone lead byte
        {"\xA0 x \x85", "\xA0 x \x85"},      // continuation bytes alone are no U+00A0 or U+0085
        {"x\xC3\xA0", "x\xC3\xA0"},          // a letter whose last byte is that of U+00A0
        {"\x80\xC2\xA0", "\x80"},            // a stray byte before a real U+00A0
        {"\xE2\x80\x8Bword", "\xE2\x80\x8Bword"},  // a zero-width space is no white space
    };
    for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << c.in;
}

TEST(Text, LowerCaseIsTheFullMappingOfEachCharacter) {
    EXPECT_EQ(lower_case(U"ABC\u00C9\u0130\u03A3"), U"abc\u00e9i\u0307\u03c3");
    EXPECT_EQ(lower_case(U"Block 1-2"), U"block 1-2");
    EXPECT_EQ(lower_case(std::string_view("Ter-\xC3\x89T\xFF")), "ter-\xC3\xA9t\xEF\xBF\xBD");  // É; a bad byte is U+FFFD
}

TEST(Text, NumberTextWritesDecimalDigits) {
    EXPECT_EQ(number_text(0), U"0");
    EXPECT_EQ(number_text(1234567), U"1234567");
    EXPECT_EQ(number_text(-42), U"-42");
    EXPECT_EQ(number_text(LLONG_MIN), U"-9223372036854775808");
}

TEST(Text, ThousandsAreGrouped) {
    const struct {
        long long n;
        std::u32string text;
    } cases[] = {
        {0, U"0"},           {999, U"999"},          {1000, U"1,000"},    {123456, U"123,456"},
        {1234567, U"1,234,567"}, {-1234, U"-1,234"}, {-999, U"-999"},
        {LLONG_MIN, U"-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(group_thousands(c.n), c.text) << c.n;
}

}  // namespace
}  // namespace quorbel
