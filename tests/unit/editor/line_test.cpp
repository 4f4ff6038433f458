#include "editor/format_span.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quorbel {
namespace {

TEST(Line, HoldsItsTextExactly) {
    const std::u32string cases[] = {
        U"", U"a", U"- item", U"caf\u00E9 \u4E16\u754C \U0001F600", std::u32string(100'000, U'x'), std::u32string(3, U'\0'),
    };
    for (const std::u32string& text : cases) {
        const Line line(text);
        EXPECT_EQ(line.size(), text.size());
        EXPECT_EQ(line.empty(), text.empty());
        EXPECT_EQ(line.view(), text);
        EXPECT_EQ(line.str(), text);
        EXPECT_EQ(std::u32string(line.begin(), line.end()), text);
        for (std::size_t i = 0; i < text.size(); i += 997) EXPECT_EQ(line[i], text[i]);
    }
}

TEST(Line, CopiesShareOneValueThatOutlivesEveryOtherHolder) {
    std::vector<Line> held;
    {
        Line original(U"shared text");
        held.push_back(original);
        held.push_back(held.front());
        Line moved = std::move(original);
        held.push_back(moved);
        held[1] = held[1];  // assigning a line to itself keeps it
        held[2] = std::move(held[2]);
    }
    for (const Line& line : held) {
        EXPECT_TRUE(line.same(held.front()));
        EXPECT_EQ(line, U"shared text");
    }
    held.erase(held.begin());
    held.front() = Line(U"replaced");
    EXPECT_EQ(held.back(), U"shared text");
}

TEST(Line, EqualTextsCompareEqualWithoutBeingTheSameValue) {
    const Line a(U"text"), b(std::u32string(U"text")), c(U"texts");
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a.same(b));
    EXPECT_NE(a, c);
    EXPECT_TRUE(a == std::u32string(U"text"));
    EXPECT_TRUE(std::u32string_view(U"text") == a);
}

// Lines and span lists with nothing in them are the one shared empty value, so that short
// lines without formatting cost no allocation for it.
TEST(Line, EmptyLinesAndSpanListsAreOneSharedValue) {
    EXPECT_TRUE(Line(U"").same(Line()));
    EXPECT_TRUE(Line(std::u32string()).same(Line(std::u32string_view())));
    EXPECT_TRUE(LineSpans(SpanList()).same(LineSpans()));
    EXPECT_TRUE(LineSpans().get().empty());

    const LineSpans bold(SpanList{{0, 2, FMT_BOLD}});
    const LineSpans copy = bold;
    EXPECT_TRUE(copy.same(bold));
    EXPECT_FALSE(LineSpans(SpanList{{0, 2, FMT_BOLD}}).same(bold));
    EXPECT_EQ(LineSpans(SpanList{{0, 2, FMT_BOLD}}), bold);
}

// Short lines share slabs: lines of every short length, made and dropped in turns, keep their
// own characters whatever happens to their neighbours.
TEST(Line, ShortLinesKeepTheirTextWhileNeighboursComeAndGo) {
    auto text_of = [](std::size_t length, std::size_t seed) {
        std::u32string t;
        for (std::size_t i = 0; i < length; ++i) t.push_back(static_cast<char32_t>(U'a' + (seed + i) % 26));
        return t;
    };
    std::vector<std::pair<Line, std::u32string>> held;
    for (int round = 0; round < 4; ++round) {
        for (std::size_t n = 0; n < 2000; ++n) {
            const std::u32string t = text_of(n % 40, n + round);
            held.emplace_back(Line(t), t);
        }
        for (std::size_t i = round % 2; i < held.size(); i += 2) held[i].first = Line();
        std::erase_if(held, [](const auto& h) { return h.first.empty() && !h.second.empty(); });
        for (const auto& [line, text] : held) ASSERT_EQ(line.view(), text);
    }
}

}  // namespace
}  // namespace quorbel
