#include "select/span_edits.hpp"

#include "core/utf8.hpp"
#include "../editor/document_fixture.hpp"

#include <gtest/gtest.h>

namespace quorbel::test {
namespace {

TEST(ReplaceInLine, ReplacementIsPlainAndTheRestKeepsItsFormat) {
    struct Case {
        std::u32string line;
        SpanList spans;
        std::u32string term, repl;
        std::u32string want_text;
        SpanList want_spans;
        int want_count = 1;
    };
    const Case cases[] = {
        {U"Hello", {{0, 5, 1}}, U"ll", U"LL", U"HeLLo", {{0, 2, 1}, {4, 5, 1}}},
        {U"abcdefgh", {{0, 4, 1}, {2, 6, 2}}, U"h", U"H", U"abcdefgH", {{0, 2, 1}, {2, 4, 3}, {4, 6, 2}}},
        {U"aaa", {}, U"aa", U"b", U"ba", {}, 1},                       // no overlap, left to right
        {U"aXa", {}, U"a", U"aa", U"aaXaa", {}, 2},                   // the walk looks at the old line only
        {U"xxx", {}, U"x", U"", U"", {}, 3},                         // a line of occurrences becomes empty
        {U"abXcd", {{0, 5, 1}}, U"X", U"", U"abcd", {{0, 4, 1}}},      // bold halves join again
        {U"word", {{0, 4, 2}}, U"word", U"word", U"word", {}},         // replaced by itself loses its format
        {U"ab", {{0, 9, 1}}, U"b", U"c", U"ac", {{0, 1, 1}}},          // spans past the end have no effect
    };
    for (const Case& c : cases) {
        const auto got = replace_in_line(c.line, c.spans, c.term, c.repl);
        ASSERT_TRUE(got) << utf8_encode(c.line);
        EXPECT_EQ(got->text, c.want_text);
        EXPECT_EQ(got->spans, c.want_spans) << utf8_encode(c.line);
        EXPECT_EQ(got->count, c.want_count) << utf8_encode(c.line);
    }
    EXPECT_FALSE(replace_in_line(U"abc", {}, U"x", U"y"));
    EXPECT_EQ(replace_in_line(U"aaaa", {}, U"aa", U"b")->count, 2);
}

}  // namespace
}  // namespace quorbel::test
