#include "render/word_count.hpp"

#include "frame_fixture.hpp"
#include "support/editor_access.hpp"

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

template <class Lines>
long long recount(const Lines& lines) {
    long long n = 0;
    for (const Line& l : lines) n += count_words(l);
    return n;
}

// A keeper that is told of every change must agree with a fresh count, also when several
// reports, before, after or overlapping each other, arrive between two totals.
TEST(WordCount, ReportedChangesMatchAFullRecount) {
    std::mt19937 rng(11);
    const std::u32string texts[] = {U"", U"one", U"two words", U"a b c", U"  ", U"four of these words"};
    auto pick = [&] { return Line(texts[rng() % std::size(texts)]); };
    std::vector<Line> lines{Line()};
    WordCounts counts;
    for (int step = 0; step < 3000; ++step) {
        const int n = static_cast<int>(lines.size());
        const int lo = static_cast<int>(rng() % static_cast<unsigned>(n + 1));
        const int hi = std::min(n, lo + static_cast<int>(rng() % 3));
        int add = static_cast<int>(rng() % 3);
        if (n - (hi - lo) + add == 0) add = 1;  // a document keeps one line
        std::vector<Line> fresh;
        for (int i = 0; i < add; ++i) fresh.push_back(pick());
        lines.erase(lines.begin() + lo, lines.begin() + hi);
        lines.insert(lines.begin() + lo, fresh.begin(), fresh.end());
        counts.replaced(lo, hi, add);
        if (step % 500 == 250) {
            lines.assign(1 + rng() % 8, pick());
            counts.invalidate();
        }
        if (rng() % 3 == 0) {
            ASSERT_EQ(counts.total(LineStore(lines.begin(), lines.end())), recount(lines)) << "step " << step;
        }
    }
}

// Every editing road of the editor reports its changes, so the status bar's count stays true
// without comparing the whole document on each frame.
class EditorWordCount : public test::FrameTest {};

TEST_F(EditorWordCount, FollowsEveryEdit) {
    std::mt19937 rng(5);
    set_doc({U"first line here", U"", U"- a list", U"# Chapter", U"last words"}, {3});
    for (int step = 0; step < 1500; ++step) {
        const int n = static_cast<int>(ed.lines().size());
        EditorAccess::cy(ed) = static_cast<int>(rng() % static_cast<unsigned>(n));
        EditorAccess::cx(ed) = static_cast<int>(rng() % (ed.lines()[static_cast<std::size_t>(ed.cy())].size() + 1));
        switch (rng() % 10) {
        case 0: ed.insert_char(U' '); break;
        case 1: ed.insert_newline(); break;
        case 2: ed.backspace(); break;
        case 3: ed.delete_char(); break;
        case 4: ed.delete_line(); break;
        case 5: ed.insert_pagebreak(); break;
        case 6: ed.do_undo(); break;
        case 7: ed.do_redo(); break;
        case 8:
            EditorAccess::_sel_anchor(ed) = std::pair{static_cast<int>(rng() % static_cast<unsigned>(n)), 0};
            ed._delete_selection();
            break;
        default: ed.insert_char(U'w');
        }
        if (rng() % 2 == 0) {
            ASSERT_EQ(ed._word_count(), recount(ed.lines())) << "step " << step;
        }
    }
}

// Another document of as many lines is no change the keeper was told of line by line; folding
// and a new terminal width change no words, so they leave the count as it stands.
TEST_F(EditorWordCount, ANewDocumentIsCountedAnew) {
    set_doc({U"one", U"two", U"three"});
    ASSERT_EQ(ed._word_count(), 3);
    set_doc({U"four five", U"six seven eight", U"# nine"});
    EXPECT_EQ(ed._word_count(), 7);
    EditorAccess::_folded_chapters(ed) = {2};
    ed._invalidate_map();
    resize(10, 30);
    EXPECT_EQ(ed._word_count(), 7);
}

}  // namespace
}  // namespace quorbel
