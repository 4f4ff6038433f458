#include "editor/format_span.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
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
        EXPECT_EQ(line.copy(), text);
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
        for (const auto& [line, text] : held) ASSERT_EQ(line.copy(), text);
    }
}

std::vector<std::u32string_view> pieces_of(const Line& line, std::size_t pos = 0, std::size_t n = std::u32string::npos) {
    std::vector<std::u32string_view> out;
    line.for_each_piece(pos, n, [&](std::u32string_view p) { out.push_back(p); });
    return out;
}

// A line within the flat bound is one block; a longer one is chunks of bounded size, never
// more of them than its length allows.
void expect_well_formed(const Line& line) {
    const std::vector<std::u32string_view> pieces = pieces_of(line);
    ASSERT_EQ(pieces.size(), line.piece_count());
    if (line.size() <= Line::MAX_FLAT) {
        ASSERT_EQ(pieces.size(), line.empty() ? 0u : 1u);
        return;
    }
    for (const std::u32string_view p : pieces) {
        ASSERT_GE(p.size(), Line::CHUNK_MIN);
        ASSERT_LE(p.size(), Line::CHUNK_MAX);
    }
}

std::size_t naive_prefix(std::u32string_view a, std::u32string_view b) {
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first - a.begin());
}

std::size_t naive_suffix(std::u32string_view a, std::u32string_view b, std::size_t limit) {
    std::size_t s = 0;
    while (s < std::min({limit, a.size(), b.size()}) && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
    return s;
}

// Lines built by random edits, slices and joins, short and long, each beside the string it
// must equal: every reading agrees with the string, and every line keeps its shape.
TEST(Line, AgreesWithAPlainStringThroughRandomEdits) {
    std::mt19937 rng(11);
    const auto below = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    const auto random_text = [&](std::size_t max_len) {
        std::u32string t(below(max_len + 1), U'a');
        for (char32_t& c : t) c = U"ab\u00E9 \U0001F600"[below(5)];
        return t;
    };
    const std::size_t lengths[] = {0, 3, Line::CHUNK_MIN, Line::MAX_FLAT, Line::MAX_FLAT + 1, 3 * Line::CHUNK_MAX + 7, 40'000};
    std::vector<std::pair<Line, std::u32string>> pool;
    for (const std::size_t n : lengths) {
        std::u32string t = random_text(0);
        while (t.size() < n) t += random_text(50);
        t.resize(n);
        pool.emplace_back(Line(t), t);
    }
    for (int round = 0; round < 1000; ++round) {
        const auto& [line, text] = pool[below(pool.size())];
        const std::size_t pos = below(text.size() + 2);
        const std::size_t n = rng() % 4 == 0 ? std::u32string::npos : below(Line::CHUNK_MAX * 2);
        std::pair<Line, std::u32string> made;
        switch (rng() % 4) {
        case 0: {
            const std::u32string with = random_text(rng() % 8 == 0 ? 2 * Line::CHUNK_MAX : 3);
            const std::size_t at = std::min(pos, text.size());
            std::u32string expected = text;
            expected.replace(at, std::min(n, text.size() - at), with);
            made = {line.replaced(pos, n, with), expected};
            break;
        }
        case 1:
            made = {line.slice(pos, n), pos < text.size() ? text.substr(pos, n) : std::u32string()};
            break;
        default: {
            const auto& [other, other_text] = pool[below(pool.size())];
            if (text.size() + other_text.size() > 100'000) continue;
            made = {concat(line, other), text + other_text};
            break;
        }
        }
        const auto& [m, expected] = made;
        ASSERT_EQ(m.size(), expected.size()) << round;
        ASSERT_EQ(m.copy(), expected) << round;
        ASSERT_NO_FATAL_FAILURE(expect_well_formed(m)) << round;
        ASSERT_EQ(std::u32string(m.begin(), m.end()), expected) << round;
        ASSERT_TRUE(m == std::u32string_view(expected)) << round;
        for (int k = 0; k < 8 && !expected.empty(); ++k) {
            const std::size_t i = below(expected.size());
            ASSERT_EQ(m[i], expected[i]) << round << ' ' << i;
            ASSERT_EQ(*(m.begin() + static_cast<std::ptrdiff_t>(i)), expected[i]) << round << ' ' << i;
        }
        const std::size_t from = below(expected.size() + 1), count = below(Line::CHUNK_MAX * 3);
        ASSERT_EQ(m.copy(from, count), expected.substr(from, count)) << round;
        std::u32string walked;
        for (const std::u32string_view p : pieces_of(m, from, count)) walked += p;
        ASSERT_EQ(walked, expected.substr(from, count)) << round;
        ASSERT_EQ(m.starts_with(std::u32string_view(expected).substr(0, from)), true) << round;

        // Against the line it came from, which shares much of it, and a random other.
        for (const auto& [o, o_text] : {std::pair<const Line&, const std::u32string&>{line, text},
                                        std::pair<const Line&, const std::u32string&>{pool[below(pool.size())].first,
                                                                                     pool[below(pool.size())].second}}) {
            if (o.size() != o_text.size() || o.copy() != o_text) continue;  // the two picks differ
            ASSERT_EQ(common_prefix(m, o), naive_prefix(expected, o_text)) << round;
            const std::size_t limit = below(expected.size() + 2);
            ASSERT_EQ(common_suffix(m, o, limit), naive_suffix(expected, o_text, limit)) << round;
            ASSERT_EQ(m == o, expected == o_text) << round;
            ASSERT_EQ(m <=> o, expected <=> o_text) << round;
        }
        if (pool.size() < 40) pool.push_back(std::move(made));
        else pool[below(pool.size())] = std::move(made);
    }
}

// Thousands of one-character edits all over a long line leave it as many chunks as a freshly
// built one might have, not a chunk per edit.
TEST(Line, ManySmallEditsKeepChunksLarge) {
    std::mt19937 rng(5);
    std::u32string text(100'000, U'x');
    Line line(text);
    for (int i = 0; i < 5'000; ++i) {
        const std::size_t at = rng() % (text.size() + 1);
        if (rng() % 2 == 0 || at == text.size()) {
            text.insert(at, 1, U'y');
            line = line.replaced(at, 0, U"y");
        } else {
            text.erase(at, 1);
            line = line.replaced(at, 1, U"");
        }
    }
    EXPECT_EQ(line.copy(), text);
    ASSERT_NO_FATAL_FAILURE(expect_well_formed(line));
    EXPECT_LE(line.piece_count(), text.size() / Line::CHUNK_MIN);
}

// An edit, a split or a join of long lines keeps the chunks it does not cut: a key typed at the
// start of a long paragraph copies a bounded piece of it.
TEST(Line, EditsShareTheChunksTheyDoNotCut) {
    std::u32string text;
    for (int i = 0; text.size() < 300'000; ++i) text += U"word" + std::u32string(1, static_cast<char32_t>(U'a' + i % 26)) + U' ';
    const Line line(text);
    const auto shared = [](const Line& a, const Line& b) {
        std::set<const char32_t*> starts;
        for (const std::u32string_view p : pieces_of(a)) starts.insert(p.data());
        std::size_t n = 0;
        for (const std::u32string_view p : pieces_of(b)) n += starts.contains(p.data());
        return n;
    };
    const std::size_t chunks = line.piece_count();
    const std::size_t middle = text.size() / 2;
    struct Case {
        const char* what;
        Line made;
        std::size_t at_least;
    };
    const Case cases[] = {
        {"key at the start", line.replaced(0, 0, U"x"), chunks - 2},
        {"delete in the middle", line.replaced(middle, 1, U""), chunks - 3},
        {"left of a split", line.slice(0, middle), chunks / 2 - 2},
        {"right of a split", line.slice(middle), chunks / 2 - 2},
        {"join", concat(line.slice(0, middle), line.slice(middle)), chunks - 4},
    };
    for (const Case& c : cases) {
        EXPECT_GE(shared(line, c.made), c.at_least) << c.what;
        ASSERT_NO_FATAL_FAILURE(expect_well_formed(c.made)) << c.what;
    }
    EXPECT_EQ(concat(line.slice(0, middle), line.slice(middle)), line);

    // Sharing is seen by the prefix and suffix search, which skips shared chunks unread.
    const Line edited = line.replaced(middle, 0, U"!");
    EXPECT_EQ(common_prefix(line, edited), middle);
    EXPECT_EQ(common_suffix(line, edited, line.size()), line.size() - middle);
    EXPECT_EQ(common_suffix(line, edited, 10), 10u);
}

}  // namespace
}  // namespace quorbel
