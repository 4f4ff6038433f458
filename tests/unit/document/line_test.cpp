#include "document/format_span.hpp"
#include "document/text_segment.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorbel {
namespace {

TEST(Line, HoldsItsTextExactly) {
    const std::u32string cases[] = {
        U"", U"a", U"- item", U"caf\u00E9 \u4E16\u754C \U0001F600", std::u32string(100'000, U'x'), std::u32string(3, U'\0'),
        U"\u00FF\u00E9", U"\u0100", std::u32string(Line::MAX_FLAT, U'\u00FF') + U"\u0100" + std::u32string(9000, U'y'),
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
    // However a line comes to hold nothing: an empty stretch of a line of any shape, or all of
    // it cut away.
    const Line chunked(std::u32string(3 * Line::MAX_FLAT, U'\u2019'));
    for (const Line& line : {Line(U"abc"), Line(U"caf\u00E9 \u201Cquoted\u201D"), chunked}) {
        for (const std::size_t pos : {std::size_t{0}, std::size_t{1}, line.size() - 1, line.size()}) {
            EXPECT_TRUE(line.slice(pos, 0).same(Line())) << pos;
            EXPECT_TRUE(line.slice(pos, 0).empty()) << pos;
        }
        EXPECT_TRUE(line.replaced(0, line.size(), U"").same(Line()));
    }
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

// What for_each_piece hands over for [pos, pos + n), joined; a piece is valid only during its call.
std::u32string walked(const Line& line, std::size_t pos, std::size_t n) {
    std::u32string out;
    line.for_each_piece(pos, n, [&](std::u32string_view p) { out += p; });
    return out;
}

// A stored block as the line holds it: where its code points lie, how many, and in how many
// bytes each ('1', '2' or '4').
struct Stored {
    const void* data;
    std::size_t size;
    char width;
};

std::vector<Stored> stored_of(const Line& line) {
    std::vector<Stored> out;
    line.for_each_stored_piece(0, line.size(), [&](auto p) {
        out.push_back({p.data(), p.size(), static_cast<char>('0' + sizeof(p[0]))});
    });
    return out;
}

std::string widths_of(const Line& line) {
    std::string out;
    for (const Stored& s : stored_of(line)) out += s.width;
    return out;
}

// A line within the flat bound is one block; a longer one is chunks of bounded size, never
// more of them than its length allows. A block is stored in the narrowest width that holds
// every code point in it: one byte below U+0100, two below U+10000 but for surrogates, else four.
void expect_well_formed(const Line& line) {
    const std::vector<Stored> pieces = stored_of(line);
    ASSERT_EQ(pieces.size(), line.piece_count());
    std::size_t at = 0;
    for (const Stored& p : pieces) {
        char width = '1';
        for (std::size_t i = at; i < at + p.size; ++i) {
            const char32_t c = line[i];
            if (c >= 0x10000 || (c >= 0xD800 && c <= 0xDFFF)) width = '4';
            else if (c >= 0x100 && width == '1') width = '2';
        }
        ASSERT_EQ(p.width, width) << "block at " << at;
        at += p.size;
    }
    if (line.size() <= Line::MAX_FLAT) {
        ASSERT_EQ(pieces.size(), line.empty() ? 0u : 1u);
        return;
    }
    for (const Stored& p : pieces) {
        ASSERT_GE(p.size, Line::CHUNK_MIN);
        ASSERT_LE(p.size, Line::CHUNK_MAX);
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
    // Text of each width as often as the others, so that blocks of every width meet.
    const auto random_text = [&](std::size_t max_len) {
        std::u32string t(below(max_len + 1), U'a');
        const char32_t* alphabets[] = {U"ab\u00E9 \u00FF", U"ab\u00E9 \U0001F600\u0100", U"ab\u2019 \u201C"};
        const char32_t* alphabet = alphabets[below(3)];
        for (char32_t& c : t) c = alphabet[below(5)];
        return t;
    };
    const std::size_t lengths[] = {0, 3, Line::CHUNK_MIN, Line::MAX_FLAT, Line::MAX_FLAT + 1, 3 * Line::CHUNK_MAX + 7, 10 * Line::CHUNK_MAX};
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
            if (text.size() + other_text.size() > 25 * Line::CHUNK_MAX) continue;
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
        ASSERT_EQ(walked(m, from, count), expected.substr(from, count)) << round;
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

// Each block is stored in the narrowest width that holds it: one byte a code point when all
// lie below U+0100, two when all lie below U+10000, four otherwise; the chunks of one long line
// each choose their own.
TEST(Line, StoresEachBlockInTheNarrowestWidth) {
    const std::size_t K = Line::CHUNK_MAX;
    const std::u32string a(K, U'a'), cjk(K, U'\u4E2D'), latin(K, U'\u00FF'), emoji(K, U'\U0001F600');
    struct Case {
        std::u32string text;
        std::string widths;
    };
    const Case cases[] = {
        {U"", ""},
        {U"plain text", "1"},
        {U"caf\u00E9 \u00FF", "1"},
        {U"\u0100", "2"},
        {U"\u201Cquoted\u201D \u2014 and an apostrophe\u2019s", "2"},
        {U"na\u00EFve \u4E16", "2"},
        {U"\uFFFF", "2"},
        {U"\U00010000", "4"},
        {U"a \u4E16 \U0001F600", "4"},
        {std::u32string(1, char32_t{0xD800}) + U" a lone surrogate", "4"},
        {std::u32string(20, U'x') + char32_t{0xDFFF} + std::u32string(20, U'y'), "4"},
        {a + cjk + latin, "121"},
        {a + emoji + cjk, "142"},
        {std::u32string(K - 1, U'a') + U"\u0100" + std::u32string(K, U'b'), "21"},
        {a + U"\u0100" + std::u32string(K - 1, U'b'), "12"},
        {a + U"\U0001F600" + std::u32string(K - 1, U'\u4E2D'), "14"},
    };
    for (const Case& c : cases) {
        const Line line(c.text);
        EXPECT_EQ(widths_of(line), c.widths) << c.text.size();
        EXPECT_EQ(line.copy(), c.text);
        ASSERT_NO_FATAL_FAILURE(expect_well_formed(line));
    }
}

// An edit that brings in a wider code point widens the block it lands in; one that takes the
// last such code point out narrows it again, also at the edges of chunks.
TEST(Line, EditsWidenAndNarrowTheBlocksTheyMake) {
    const std::size_t K = Line::CHUNK_MAX;
    const Line mixed(std::u32string(K, U'a') + std::u32string(K, U'\u4E2D') + std::u32string(K, U'b'));  // 1 2 1
    std::u32string one_wide(3 * K, U'a');
    one_wide[K + 7] = U'\u0100';
    const Line edge(std::u32string(K, U'\u00FF') + std::u32string(K, U'\u0100'));  // 1 2
    struct Case {
        const char* what;
        Line made;
        std::u32string text;
        std::string widths;
    };
    const Case cases[] = {
        {"a BMP character typed", Line(U"abc").replaced(1, 0, U"\u0100"), U"a\u0100bc", "2"},
        {"U+00FF typed", Line(U"abc").replaced(3, 0, U"\u00FF"), U"abc\u00FF", "1"},
        {"an emoji typed into BMP text", Line(U"a\u2019b").replaced(1, 0, U"\U0001F600"), U"a\U0001F600\u2019b", "4"},
        {"the emoji deleted", Line(U"a\U0001F600\u2019b").replaced(1, 1, U""), U"a\u2019b", "2"},
        {"the BMP character deleted", Line(U"a\u0100bc").replaced(1, 1, U""), U"abc", "1"},
        {"the BMP character replaced", Line(U"a\u0100bc").replaced(1, 1, U"\u00E9"), U"a\u00E9bc", "1"},
        {"a slice without it", Line(U"a\u0100bc").slice(2), U"bc", "1"},
        {"a slice with it", Line(U"a\u0100bc").slice(1, 2), U"\u0100b", "2"},
        {"a slice without the emoji", Line(U"\u201Cx\U0001F600").slice(0, 2), U"\u201Cx", "2"},
        {"narrow joined to narrow", concat(Line(U"ab"), Line(U"\u00FF")), U"ab\u00FF", "1"},
        {"narrow joined to BMP", concat(Line(U"ab"), Line(U"\u0100")), U"ab\u0100", "2"},
        {"BMP joined to an emoji", concat(Line(U"\u2014"), Line(U"\U0001F600")), U"\u2014\U0001F600", "4"},
        {"a long line's CJK chunk written over in Latin", mixed.replaced(K, K, std::u32string(K, U'c')),
         std::u32string(K, U'a') + std::u32string(K, U'c') + std::u32string(K, U'b'), "111"},
        {"a long line's only BMP character deleted", Line(one_wide).replaced(K + 7, 1, U""), std::u32string(3 * K - 1, U'a'), "111"},
        {"a BMP character typed into a long line's narrow chunk", mixed.replaced(2 * K + 5, 0, U"\u0100"),
         std::u32string(K, U'a') + std::u32string(K, U'\u4E2D') + U"bbbbb\u0100" + std::u32string(K - 5, U'b'), "1221"},
        {"U+00FF and U+0100 either side of a chunk edge", edge.slice(K - 2, 4), U"\u00FF\u00FF\u0100\u0100", "2"},
        {"U+00FF before a chunk edge", edge.slice(K - 2, 2), U"\u00FF\u00FF", "1"},
        {"U+0100 after a chunk edge", edge.slice(K, 2), U"\u0100\u0100", "2"},
        {"a long line rejoined at a chunk edge", concat(edge.slice(0, K), edge.slice(K)),
         std::u32string(K, U'\u00FF') + std::u32string(K, U'\u0100'), "12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.made.copy(), c.text) << c.what;
        EXPECT_EQ(widths_of(c.made), c.widths) << c.what;
        ASSERT_NO_FATAL_FAILURE(expect_well_formed(c.made)) << c.what;
    }
}

// Reading, stepping and comparing cross from a block of one width into one of another as if
// there were no edge.
TEST(Line, ReadsAndComparesAcrossBlocksOfEveryWidth) {
    const std::size_t K = Line::CHUNK_MAX;
    std::u32string text = std::u32string(K, U'\u00FF') + std::u32string(K, U'\u0100') + std::u32string(K, U'\U0001F600') +
                          std::u32string(K, U'\u2019') + std::u32string(K, U'z');
    for (std::size_t i = 0; i < text.size(); i += 101) text[i] = static_cast<char32_t>(U'a' + i % 26);
    const Line line(text);
    ASSERT_EQ(widths_of(line), "12421");
    EXPECT_EQ(std::u32string(line.begin(), line.end()), text);
    std::u32string backwards;
    for (auto it = line.end(); it != line.begin();) backwards.push_back(*--it);
    EXPECT_EQ(std::u32string(backwards.rbegin(), backwards.rend()), text);
    for (const std::size_t at : {K - 1, K, 2 * K - 1, 2 * K, 3 * K - 1, 3 * K, 4 * K}) {
        EXPECT_EQ(line[at], text[at]) << at;
        EXPECT_EQ(line.begin()[static_cast<std::ptrdiff_t>(at)], text[at]) << at;
        EXPECT_EQ((line.end() - static_cast<std::ptrdiff_t>(text.size() - at))[0], text[at]) << at;
        EXPECT_EQ(line.copy(at - 1, 3), text.substr(at - 1, 3)) << at;
        EXPECT_EQ(walked(line, at - 1, 3), text.substr(at - 1, 3)) << at;
        EXPECT_TRUE(line.starts_with(std::u32string_view(text).substr(0, at + 1))) << at;
    }

    // Pairs whose blocks differ in width where they meet, and equal texts cut differently.
    struct Pair {
        const char* what;
        Line a, b;
        std::u32string ta, tb;
    };
    const std::u32string changed_end = text.substr(0, text.size() - 1) + U"\u4E2D";
    const Pair pairs[] = {
        {"one- and two-byte flat lines", Line(U"abc\u00FF"), Line(U"abc\u0100"), U"abc\u00FF", U"abc\u0100"},
        {"two- and four-byte flat lines", Line(U"\u2019bc\u00FF"), Line(U"\u2019bc\U0001F600"), U"\u2019bc\u00FF", U"\u2019bc\U0001F600"},
        {"a common end across widths", Line(U"\U0001F600x\u2014"), Line(U"\u4E16x\u2014"), U"\U0001F600x\u2014", U"\u4E16x\u2014"},
        {"a common end", Line(U"x\u00E9"), Line(U"\u4E16x\u00E9"), U"x\u00E9", U"\u4E16x\u00E9"},
        {"the same text cut at other places", line, concat(Line(text.substr(0, K + 3)), Line(text.substr(K + 3))), text, text},
        {"a long line and a flat one", line, Line(text.substr(0, 5)), text, text.substr(0, 5)},
        {"the last code point wide", line, line.replaced(text.size() - 1, 1, U"\u4E2D"), text, changed_end},
        {"a narrow chunk against a wide one", Line(std::u32string(K, U'\u00FF') + U"x" + std::u32string(K, U'q')),
         Line(std::u32string(K, U'\u00FF') + U"\u0100" + std::u32string(K, U'q')),
         std::u32string(K, U'\u00FF') + U"x" + std::u32string(K, U'q'), std::u32string(K, U'\u00FF') + U"\u0100" + std::u32string(K, U'q')},
    };
    for (const Pair& p : pairs) {
        ASSERT_EQ(p.a.copy(), p.ta) << p.what;
        ASSERT_EQ(p.b.copy(), p.tb) << p.what;
        EXPECT_EQ(common_prefix(p.a, p.b), naive_prefix(p.ta, p.tb)) << p.what;
        EXPECT_EQ(common_prefix(p.b, p.a), naive_prefix(p.tb, p.ta)) << p.what;
        for (const std::size_t limit : {std::size_t{0}, std::size_t{3}, K, p.ta.size()}) {
            EXPECT_EQ(common_suffix(p.a, p.b, limit), naive_suffix(p.ta, p.tb, limit)) << p.what;
            EXPECT_EQ(common_suffix(p.b, p.a, limit), naive_suffix(p.tb, p.ta, limit)) << p.what;
        }
        EXPECT_EQ(p.a == p.b, p.ta == p.tb) << p.what;
        EXPECT_EQ(p.a <=> p.b, p.ta <=> p.tb) << p.what;
        EXPECT_EQ(p.b <=> p.a, p.tb <=> p.ta) << p.what;
        EXPECT_TRUE(p.a == std::u32string_view(p.ta)) << p.what;
        EXPECT_EQ(p.a == std::u32string_view(p.tb), p.ta == p.tb) << p.what;
    }
}

// A line made from bytes that are code points below U+0100 equals the line made from those
// code points, short or long.
TEST(Line, FromLatin1BytesHoldsTheSameCodePoints) {
    std::string long_bytes;
    for (std::size_t i = 0; long_bytes.size() < 3 * Line::MAX_FLAT + 5; ++i) long_bytes += static_cast<char>(i % 256);
    const std::string cases[] = {"", "plain", std::string("caf\xE9 \xFF\x80\x00", 9), long_bytes};
    for (const std::string& bytes : cases) {
        std::u32string text;
        for (const char b : bytes) text.push_back(static_cast<unsigned char>(b));
        const Line line = Line::from_latin1(bytes);
        EXPECT_EQ(line.copy(), text) << bytes.size();
        EXPECT_EQ(line, Line(text)) << bytes.size();
        ASSERT_NO_FATAL_FAILURE(expect_well_formed(line)) << bytes.size();
    }
}

// Lines that view bytes where a reader put them, in text segments; each view is made once
// its bytes are in place, as a reader makes them.
class Views {
public:
    Line view(std::string_view bytes) {
        if (used_ + bytes.size() > TextSegment::ROOM) {
            segment_ = TextSegment();
            used_ = 0;
        }
        char* at = segment_.bytes() + used_;
        std::copy(bytes.begin(), bytes.end(), at);
        used_ += bytes.size();
        last_ = at;
        return Line::view(segment_, at, bytes.size());
    }
    // Where the bytes of the last view lie.
    const char* last() const { return last_; }

private:
    TextSegment segment_;
    std::size_t used_ = 0;
    const char* last_ = nullptr;
};

std::u32string widened(std::string_view bytes) {
    std::u32string text;
    for (const char b : bytes) text.push_back(static_cast<unsigned char>(b));
    return text;
}

// A view reads as a block of one byte a code point holding its bytes in place: every reading,
// edit and comparison gives what the same text stored in a block of its own gives.
TEST(Line, ViewsReadAsTheirBytesThroughEveryOperation) {
    Views views;
    const std::string long_ascii(Line::MAX_FLAT, 'q');
    const std::string cases[] = {"a", "plain text", "tab\there", std::string(Line::CHUNK_MIN, 'x'), long_ascii};
    const Line others[] = {Line(), Line(U"plain"), Line(U"caf\u00E9"), Line(U"\u4E16 wide"), Line(std::u32string(3 * Line::MAX_FLAT, U'z'))};
    for (const std::string& bytes : cases) {
        const Line v = views.view(bytes);
        const std::u32string text = widened(bytes);
        const Line block(text);
        const std::string what = bytes.substr(0, 12);

        EXPECT_EQ(v.size(), text.size()) << what;
        EXPECT_FALSE(v.empty()) << what;
        EXPECT_EQ(v.copy(), text) << what;
        EXPECT_EQ(std::u32string(v.begin(), v.end()), text) << what;
        EXPECT_EQ(v[text.size() - 1], text.back()) << what;
        EXPECT_EQ(walked(v, 1, 7), text.substr(1, 7)) << what;
        EXPECT_TRUE(v.starts_with(std::u32string_view(text).substr(0, 3))) << what;
        EXPECT_EQ(v.piece_count(), 1u) << what;
        // Read in place: the stored piece is the bytes the view was made of.
        const std::vector<Stored> pieces = stored_of(v);
        ASSERT_EQ(pieces.size(), 1u) << what;
        EXPECT_EQ(pieces[0].width, '1') << what;
        EXPECT_EQ(pieces[0].data, views.last()) << what;
        EXPECT_EQ(std::string_view(static_cast<const char*>(pieces[0].data), pieces[0].size), bytes) << what;
        std::u32string buffer;
        EXPECT_EQ(v.contiguous(buffer), text) << what;
        std::string utf8;
        append_utf8(utf8, v);
        EXPECT_EQ(utf8, bytes) << what;

        // Equal to the block, but not the same value; a copy is.
        EXPECT_EQ(v, block) << what;
        EXPECT_TRUE(v == std::u32string_view(text)) << what;
        EXPECT_EQ(v <=> block, std::strong_ordering::equal) << what;
        EXPECT_FALSE(v.same(block)) << what;
        const Line copy = v;
        EXPECT_TRUE(copy.same(v)) << what;
        EXPECT_FALSE(views.view(bytes).same(v)) << what;

        // Edits give what the same edits of the block give, in the narrowest width.
        const struct {
            const char* op;
            Line made, expected;
        } edits[] = {
            {"slice", v.slice(1, 3), block.slice(1, 3)},
            {"whole slice", v.slice(0), block},
            {"ASCII typed", v.replaced(1, 0, U"!"), block.replaced(1, 0, U"!")},
            {"wide typed", v.replaced(0, 1, U"\u4E2D"), block.replaced(0, 1, U"\u4E2D")},
            {"all deleted", v.replaced(0, text.size(), U""), Line()},
            {"joined to itself", concat(v, v), concat(block, block)},
        };
        for (const auto& e : edits) {
            EXPECT_EQ(e.made.copy(), e.expected.copy()) << what << ": " << e.op;
            EXPECT_EQ(widths_of(e.made), widths_of(e.expected)) << what << ": " << e.op;
            ASSERT_NO_FATAL_FAILURE(expect_well_formed(e.made)) << what << ": " << e.op;
        }
        for (const Line& other : others) {
            const std::u32string o = other.copy();
            EXPECT_EQ(concat(v, other).copy(), text + o) << what;
            EXPECT_EQ(concat(other, v).copy(), o + text) << what;
            ASSERT_NO_FATAL_FAILURE(expect_well_formed(concat(other, v))) << what;
            EXPECT_EQ(common_prefix(v, other), naive_prefix(text, o)) << what;
            EXPECT_EQ(common_suffix(other, v, 99), naive_suffix(o, text, 99)) << what;
            EXPECT_EQ(v == other, text == o) << what;
            EXPECT_EQ(v <=> other, text <=> o) << what;
            EXPECT_EQ(other <=> v, o <=> text) << what;
        }
    }
    EXPECT_TRUE(views.view(std::string(Line::MAX_FLAT, 'q')) == Line(std::u32string(Line::MAX_FLAT, U'q')));
}

// Views outlive the segment handle that made them and every other line made of the same
// segment, in any order: each holds its segment, and the last one to go frees it (the sanitizer
// would report a read of freed bytes, or a segment never freed).
TEST(Line, ViewsKeepTheirSegmentAsLongAsAnyOfThemLives) {
    std::vector<Line> kept;
    Line long_line;
    {
        Views views;
        std::vector<Line> made;
        for (int i = 0; i < 3000; ++i) made.push_back(views.view(std::string(1 + i % 50, static_cast<char>('a' + i % 26))));
        // Two views long enough to be kept whole as chunks of a long line.
        long_line = concat(views.view(std::string(Line::MAX_FLAT, 'x')), views.view(std::string(Line::CHUNK_MIN, 'y')));
        for (std::size_t i = 0; i < made.size(); i += 7) kept.push_back(made[i]);
        Line moved = std::move(made[1]);
        kept.push_back(moved);
        kept.back() = kept.back();  // assigning a view to itself keeps it
    }
    for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
        const std::size_t i = 7 * k;
        EXPECT_EQ(kept[k].copy(), widened(std::string(1 + i % 50, static_cast<char>('a' + i % 26)))) << i;
    }
    EXPECT_EQ(kept.back().copy(), U"bb");
    EXPECT_EQ(long_line.copy(), std::u32string(Line::MAX_FLAT, U'x') + std::u32string(Line::CHUNK_MIN, U'y'));
    ASSERT_NO_FATAL_FAILURE(expect_well_formed(long_line));
    // Dropped from the front, the back and the middle while the rest are still read.
    while (!kept.empty()) {
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 2));
        if (!kept.empty()) kept.pop_back();
        if (!kept.empty()) kept.erase(kept.begin());
        for (const Line& line : kept) ASSERT_FALSE(line.copy().empty());
    }
    const Line edited = long_line.replaced(2, 1, U"!");
    long_line = Line();
    EXPECT_EQ(edited[2], U'!');
    EXPECT_EQ(edited[Line::MAX_FLAT + 3], U'y');
}

// One-character edits all over a long line, one for every twenty characters, leave it as many
// chunks as a freshly built one might have, not a chunk per edit.
TEST(Line, ManySmallEditsKeepChunksLarge) {
    std::mt19937 rng(5);
    std::u32string text(25 * Line::CHUNK_MAX, U'x');
    Line line(text);
    const std::size_t edits = text.size() / 20;
    for (std::size_t i = 0; i < edits; ++i) {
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
    for (int i = 0; text.size() < 75 * Line::CHUNK_MAX; ++i) text += U"word" + std::u32string(1, static_cast<char32_t>(U'a' + i % 26)) + U' ';
    const Line line(text);
    const auto shared = [](const Line& a, const Line& b) {
        std::set<const void*> starts;
        for (const Stored& p : stored_of(a)) starts.insert(p.data);
        std::size_t n = 0;
        for (const Stored& p : stored_of(b)) n += starts.contains(p.data);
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
