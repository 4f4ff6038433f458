#include "render/word_count.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quorbel {
namespace {

TEST(WordCount, WhiteSpaceTable) {
    const struct {
        std::u32string line;
        int words;
    } cases[] = {
        {U"", 0},
        {U" \t ", 0},
        {U"a  b\tc", 3},
        {U"two\u00A0words", 2},
        {U"x\u0085y\u1680z", 3},
        {U"a\u2000b\u200Ac\u2028d\u2029e\u202Ff\u205Fg\u3000h", 8},
        {U"a\x1C" U"b\x1F" U"c\x0B" U"d\x0D" U"e", 5},
        // Not white space: zero-width space, word joiner, ideographic full stop.
        {U"a\u200Bb\u2060c\u3002d", 1},
        {U"  leading and trailing  ", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(count_words(c.line), c.words) << std::string(c.line.begin(), c.line.end());
}

TEST(WordCount, ThousandsAreGrouped) {
    const struct {
        long long n;
        std::u32string text;
    } cases[] = {{0, U"0"}, {999, U"999"}, {1000, U"1,000"}, {123456, U"123,456"}, {1234567, U"1,234,567"}};
    for (const auto& c : cases) EXPECT_EQ(group_thousands(c.n), c.text) << c.n;
}

long long recount(const std::vector<Line>& lines) {
    long long n = 0;
    for (const Line& l : lines) n += count_words(l.get());
    return n;
}

// Kept counts must equal a fresh count after any change of handles: inserts, deletions,
// replacements, a whole-document swap, and equal texts in new handles.
TEST(WordCount, KeptCountsMatchAFullRecount) {
    std::mt19937 rng(7);
    const std::u32string texts[] = {U"", U"one", U"two words", U"a b c", U"  ", U"four of these words"};
    auto pick = [&] { return Line(texts[rng() % std::size(texts)]); };
    std::vector<Line> lines{Line()};
    WordCounts counts;
    for (int step = 0; step < 2000; ++step) {
        const std::size_t at = rng() % lines.size();
        switch (rng() % 5) {
        case 0: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), pick()); break;
        case 1:
            if (lines.size() > 1) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 2: lines[at] = pick(); break;
        case 3: lines[at] = Line(lines[at].get()); break;
        default:
            if (step % 100 == 0) lines.assign(1 + rng() % 8, pick());
        }
        ASSERT_EQ(counts.total(lines), recount(lines)) << "step " << step;
    }
}

}  // namespace
}  // namespace quorbel
