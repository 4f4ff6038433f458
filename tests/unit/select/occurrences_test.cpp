#include "select/occurrences.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quorbel {
namespace {

constexpr std::size_t npos = std::u32string_view::npos;

TEST(Occurrences, FindsTheNearestMatchInEachDirection) {
    // Long enough lines that matches fall inside, across and after the blocks tested at once.
    const std::u32string long_line = std::u32string(40, U'a') + U"needle" + std::u32string(21, U'b') + U"needle";
    struct Case {
        std::u32string line, term;
        std::size_t from, next, at_most, prev;
    };
    const Case cases[] = {
        {U"aaaa", U"aa", 1, 1, 1, 1},                  // overlapping occurrences
        {U"hahaha", U"ha", 5, npos, 5, 4},
        {U"Word word", U"Word", 1, npos, 8, 0},        // case matters
        {U"x d\u00E9j\u00E0 vu", U"\u00E9j", 0, 3, 2, npos},
        {U"ab", U"abc", 0, npos, npos, npos},          // term longer than the line
        {U"abc", U"c", 3, npos, 1, npos},              // from the end
        {long_line, U"needle", 0, 40, npos, 67},
        {long_line, U"needle", 41, 67, 66, 40},
        {long_line, U"needle", 68, npos, 39, npos},
        {U"caf\u00E9 \u00FF\u00FF", U"\u00FF", 0, 5, npos, 6},   // a line stored one byte a code point
        {U"ab\u00FFc", U"b\u0100", 0, npos, npos, npos},          // a term that such a line cannot hold
        {U"a\u0100b\u0100", U"\u0100", 2, 3, 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(next_occurrence(c.line, c.term, c.from), c.next);
        EXPECT_EQ(prev_occurrence(c.line, c.term, c.at_most), c.prev);
        const Line line(c.line);
        EXPECT_EQ(next_occurrence(line, c.term, c.from), c.next);
        EXPECT_EQ(prev_occurrence(line, c.term, c.at_most), c.prev);
    }
}

// Every start column of many short random lines over a small alphabet, so that partial matches
// and matches at the edges of the tested blocks are common.
TEST(Occurrences, AgreeWithTheStandardSearchesEverywhere) {
    std::mt19937 rng(7);
    // Lines and terms of one byte a code point or not, in every pairing.
    const std::u32string alphabets[] = {U"ab\u00E9 ", U"ab\u0100 "};
    auto random_text = [&](std::size_t max_len, const std::u32string& alphabet) {
        std::u32string s(rng() % (max_len + 1), U' ');
        for (char32_t& c : s) c = alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 2000; ++round) {
        const std::u32string line = random_text(50, alphabets[round % 2]);
        std::u32string term = random_text(4, alphabets[round / 2 % 2]);
        if (term.empty()) term = U"a";
        const std::u32string_view view(line);
        const Line stored(line);
        for (std::size_t col = 0; col <= line.size() + 1; ++col) {
            ASSERT_EQ(next_occurrence(line, term, col), view.find(term, col)) << round << ' ' << col;
            ASSERT_EQ(prev_occurrence(line, term, col), view.rfind(term, col)) << round << ' ' << col;
            ASSERT_EQ(next_occurrence(stored, term, col), view.find(term, col)) << round << ' ' << col;
            ASSERT_EQ(prev_occurrence(stored, term, col), view.rfind(term, col)) << round << ' ' << col;
        }
        ASSERT_EQ(prev_occurrence(line, term), view.rfind(term));
    }
}

// A long line is stored in chunks: matches that straddle a chunk edge, begin or end on one, or
// lie whole in one are found as in the plain string, from start columns on either side of each
// edge; the chunks all of one byte a code point, or every other one of four.
TEST(Occurrences, FindMatchesAcrossTheChunksOfALongLine) {
    for (const bool mixed : {false, true}) {
        std::u32string text(5 * Line::CHUNK_MAX, U'a');
        for (std::size_t i = 7; i < text.size(); i += 131) text[i] = U'b';
        if (mixed)
            for (std::size_t i = Line::CHUNK_MAX + 900; i < text.size(); i += 2 * Line::CHUNK_MAX) text[i] = U'\u4E2D';
        const Line built(text);
        std::vector<std::size_t> edges;
        std::size_t at = 0;
        built.for_each_stored_piece(0, text.size(), [&](auto p) { edges.push_back(at += p.size()); });
        ASSERT_GT(edges.size(), 2u);
        edges.pop_back();
        const std::u32string terms[] = {U"needle", U"n", U"ne", U"n\u0100dle", std::u32string(Line::CHUNK_MIN + 3, U'q')};
        for (const std::u32string& term : terms) {
            std::u32string t = text;
            for (const std::size_t e : edges)
                for (const std::size_t back : {std::size_t{0}, std::size_t{1}, term.size() - 1, term.size()})
                    if (back <= e && e - back + term.size() <= t.size() && back < term.size() + 40)
                        t.replace(e - back, term.size(), term);
            const Line line(t);
            ASSERT_EQ(line.copy(), t);
            const std::u32string_view view(t);
            for (const std::size_t e : edges)
                for (const std::size_t col : {e - term.size() - 1, e - term.size(), e - term.size() + 1, e - 2, e - 1, e, e + 1,
                                              e + term.size()}) {
                    ASSERT_EQ(next_occurrence(line, term, col), view.find(term, col)) << term.size() << ' ' << col;
                    ASSERT_EQ(prev_occurrence(line, term, col), view.rfind(term, col)) << term.size() << ' ' << col;
                }
            ASSERT_EQ(next_occurrence(line, term), view.find(term));
            ASSERT_EQ(prev_occurrence(line, term), view.rfind(term));
            ASSERT_EQ(next_occurrence(line, U"absent"), npos);
            ASSERT_EQ(prev_occurrence(line, U"absent"), npos);
        }
    }
}

}  // namespace
}  // namespace quorbel
