// Editing long paragraphs: the map re-wraps a line only about the edit, and the word count
// recounts only the stretch that changed. Both must always equal a full layout and a recount.
#include "layout/line_edit.hpp"
#include "layout/screen_map.hpp"
#include "layout_fixture.hpp"
#include "render/word_count.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace quorbel {
namespace {

using test::LayoutFixture;

// Words, runs of spaces, wide characters, combining marks (also at the start of a row) and
// white space that does not break.
std::u32string random_text(std::mt19937& rng, std::size_t length) {
    static const std::u32string bits[] = {U"a",  U"word", U"longerword", U" ",      U" ",           U"  ", U"   ",
                                          U"一", U"二三", U"e\u0301",   U"\u0301", U"\U0001F600", U"-",  U"\t\u00A0"};
    std::u32string s;
    while (s.size() < length) s += bits[rng() % std::size(bits)];
    s.resize(length);
    return s;
}

// Chinese and Japanese writing: runs of wide characters without a space, up to hundreds long,
// between narrow letters, spaces (the ideographic one too), combining marks, tabs and characters
// outside the BMP.
std::u32string wide_text(std::mt19937& rng, std::size_t length) {
    static const std::u32string run = U"一二三四五六七八九十中文字東京では雨が降っていました，。";
    static const std::u32string bits[] = {U"a", U"ab", U" ", U"\u3000", U"e\u0301", U"\u0301", U"\U0001F600", U"\t", U"，"};
    std::u32string s;
    while (s.size() < length) {
        for (std::size_t n = 1 + rng() % (rng() % 4 == 0 ? 400 : 40); n > 0; --n) s += run[rng() % run.size()];
        s += bits[rng() % std::size(bits)];
    }
    s.resize(length);
    return s;
}

// Running text of words of many lengths, the same for the same length.
std::u32string prose(std::size_t length) {
    static const std::u32string words[] = {U"the", U"quick", U"brown", U"fox", U"jumps", U"over", U"a",
                                           U"lazy", U"dog", U"and", U"keeps", U"running", U"far", U"beyond"};
    std::mt19937 rng(1);
    std::u32string s;
    while (s.size() < length) s += words[rng() % std::size(words)] + U" ";
    s.resize(length);
    return s;
}

// The editor's map and word count against a fresh layout and a recount of the same document.
void expect_as_rebuilt(Editor& ed, LayoutFixture& full, const std::string& where) {
    ed._build_screen_map();
    ASSERT_TRUE(ed._map().check_invariant()) << where;
    full.screen.resize(10, ed._map().cols());
    EditorAccess::_doc(full.ed) = ed._doc();
    EditorAccess::_folded_chapters(full.ed) = ed._folded_chapters();
    full.ed._invalidate_map();
    full.ed._build_screen_map();
    ASSERT_EQ(ed._map().rows(), full.ed._map().rows()) << where;
    ASSERT_EQ(ed._map().line_starts(), full.ed._map().line_starts()) << where;
    ASSERT_EQ(ed._map().separator_prefix(), full.ed._map().separator_prefix()) << where;
    long long words = 0;
    for (const Line& l : ed.lines()) words += count_words(std::u32string_view(l.copy(0)));
    ASSERT_EQ(ed._word_count(), words) << where;
}

// Random one-line edits on long lines, through the editing keys, stretches replaced at once,
// deletions at row starts, undo and redo, with page breaks and a folded chapter about; now and
// then several edits pile up before the map and the count are asked for. Among the lines are
// paragraphs of wide characters without a space, at widths that leave a cell over and that fit
// no wide character: a key there moves every row after it, which the map places from the old
// rows without reading the text.
TEST(LongLines, LocalRewrapAndWordCountEqualAFullLayout) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](std::size_t n) { return static_cast<int>(rng() % std::max<std::size_t>(n, 1)); };
        const int widths[] = {3, 12, 31, 80, 5, 81};
        LayoutFixture f(10, widths[seed - 1]);
        LayoutFixture full(10, 1);
        Editor& ed = f.ed;
        // Where a row holds a character or two, shorter lines still have thousands of rows.
        const std::size_t k = widths[seed - 1] < 12 ? 5 : 1;
        f.set_doc({U"# Folded", U"hidden body", U"# Open", prose(12'000 / k), random_text(rng, 8000 / k),
                   U"- " + random_text(rng, 3000 / k), std::u32string(10'000 / k, U'x'), wide_text(rng, 6000 / k),
                   std::u32string(3000 / k, U'中'), U"- " + wide_text(rng, 2000 / k), U"short line"},
                  {3, 5, 8});
        EditorAccess::_folded_chapters(ed) = {0};
        ed._invalidate_map();
        ed._build_screen_map();
        ed._word_count();
        const long long built = ed._map().rebuilds();
        for (int step = 0; step < 250; ++step) {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            const int y = 3 + pick(7);
            const int len = static_cast<int>(ed.lines()[static_cast<std::size_t>(y)].size());
            EditorAccess::cy(ed) = y;
            EditorAccess::cx(ed) = pick(8) == 0 ? len : pick(static_cast<std::size_t>(len) + 1);
            switch (pick(12)) {
            case 0: ed.insert_char(U' '); break;
            case 1: ed.insert_char(U'\u0301'); break;
            case 2: ed.insert_char(U'一'); break;
            case 3:
                if (ed.cx() > 0) ed.backspace();
                break;
            case 4:
                if (ed.cx() < len) ed.delete_char();
                break;
            case 5: {
                // A stretch of up to a few hundred code points, now and then of thousands, as
                // long as the pieces a long line is stored in, gives way to another.
                // The wide paragraphs mostly gain and lose a few characters, as a paste or a cut does.
                const bool wide = y >= 7 && y <= 9;
                const std::size_t most = pick(4) == 0 ? 5000 : wide ? 8 : 400;
                const std::size_t at = static_cast<std::size_t>(pick(static_cast<std::size_t>(len) + 1));
                const auto n = static_cast<std::size_t>(pick(most));
                std::u32string text = ed.lines()[static_cast<std::size_t>(y)].copy(0);
                text.replace(at, static_cast<std::size_t>(pick(most)), wide ? wide_text(rng, n) : random_text(rng, n));
                test::change_line(ed, y, std::move(text));
                break;
            }
            case 6: {
                // Deleting at a row start can pull the row's first word back up.
                const auto rows = ed._map().line_rows(y);
                if (rows.size() > 1) {
                    EditorAccess::cx(ed) = rows[static_cast<std::size_t>(1 + pick(rows.size() - 1))].offset;
                    ed.backspace();
                }
                break;
            }
            case 7: ed.do_undo(); break;
            case 8: ed.do_redo(); break;
            case 9: {
                LineBlock b = ed._doc().block(y, y + 1);
                b.breaks = b.breaks.empty() ? std::set<int>{0} : std::set<int>{};
                ed._apply_change(y, y + 1, std::move(b));
                break;
            }
            default: ed.insert_char(U"ab -中\U0001F600\u3000，"[pick(8)]);
            }
            if (pick(4) != 0) expect_as_rebuilt(ed, full, where);
            if (::testing::Test::HasFatalFailure()) return;
        }
        expect_as_rebuilt(ed, full, "seed " + std::to_string(seed) + " end");
        EXPECT_EQ(ed._map().rebuilds(), built) << "one-line edits never rebuild the map, seed " << seed;
    }
}

// How many rows an edit lays out anew: a few about a letter typed or deleted in running text,
// where the rows soon break where they broke before, and in a run of characters of one width,
// where the rows after the key stay where they were; every row that really moves where the run
// breaks somewhere else after the key.
TEST(LongLines, AnEditLaysOutOnlyTheRowsItMoves) {
    const std::u32string text = prose(20'000);  // about 260 rows of at most 78 cells
    const std::u32string word(10'000, U'x');
    const std::u32string wide(20'000, U'中');  // about 520 rows of 39 characters
    // Three rows of wide characters, then a row that begins with a letter.
    const std::u32string wide_letter = std::u32string(117, U'中') + U"a" + std::u32string(3000, U'中');
    const struct {
        const char* what;
        std::u32string line;
        std::size_t at, remove;
        std::u32string insert;
        long long most;  // rows laid out anew at most
    } cases[] = {
        {"a letter in the middle", text, 10'000, 0, U"x", 3},
        {"a letter at the start", text, 0, 0, U"x", 3},
        {"a letter at the end", text, text.size(), 0, U"x", 3},
        {"a letter deleted", text, 10'000, 1, U"", 3},
        {"a letter replaced", text, 7'000, 1, U"y", 3},
        {"the line unchanged", text, 0, 0, U"", 3},
        {"a letter into one long word", word, 5'000, 0, U"y", 3},
        {"a space into one long word moves every row after it", word, 5'000, 0, U" ", 67},
        {"a wide character into wide text", wide, 10'000, 0, U"文", 3},
        {"a letter at the start of wide text", wide, 0, 0, U"x", 3},
        {"a wide character deleted", wide, 10'000, 1, U"", 3},
        {"two letters into wide text move every row after them", wide, 10'000, 0, U"ab", 260},
        // The old rows that the new ones would fall on lie past the letter's row, which the text
        // under the new ones holds: they cannot stay.
        {"rows pasted before a letter in wide text", wide_letter, 0, 0, std::u32string(156, U'文'), 5},
    };
    for (const auto& c : cases) {
        LayoutFixture f(10, 80);
        f.set_doc({U"before", c.line, U"after"});
        f.map();
        const long long laid = f.ed._map().laid_out();
        std::u32string changed = c.line;
        changed.replace(c.at, c.remove, c.insert);
        test::change_line(f.ed, 1, changed);
        f.map();
        EXPECT_LE(f.ed._map().laid_out() - laid, c.most) << c.what;
        EXPECT_GE(f.ed._map().laid_out() - laid, c.insert.empty() && c.remove == 0 ? 0 : 1) << c.what;

        LayoutFixture full(10, 80);
        full.set_doc({U"before", changed, U"after"});
        EXPECT_EQ(f.map(), full.map()) << c.what;
    }
}

// The stretch an edit changed is the smallest one: the text before and after it agrees.
TEST(LongLines, EditedStretchIsWhereTheLinesDiffer) {
    const struct {
        std::u32string before, after;
        std::size_t from, old_end, new_end;
    } cases[] = {
        {U"", U"", 0, 0, 0},
        {U"abc", U"abc", 3, 3, 3},
        {U"abc", U"abxc", 2, 2, 3},
        {U"abc", U"ac", 1, 2, 1},
        {U"aaaa", U"aaa", 3, 4, 3},  // a repeat: the tail never overlaps the head
        {U"abc", U"xyz", 0, 3, 3},
        {U"", U"new", 0, 0, 3},
        {U"old", U"", 0, 3, 0},
    };
    for (const auto& c : cases) {
        const EditedStretch e = edited_stretch(Line(c.before), Line(c.after));
        EXPECT_EQ((std::tuple{e.from, e.old_end, e.new_end}), (std::tuple{c.from, c.old_end, c.new_end}))
            << test::show(c.before) << " -> " << test::show(c.after);
    }
}

// Edits of one line composed one after another keep a stretch outside which the first line and
// the last agree, and which holds the stretch a comparison of the two finds.
TEST(LongLines, ComposedEditsCoverWhatChanged) {
    std::mt19937 rng(3);
    for (int run = 0; run < 200; ++run) {
        Line first(random_text(rng, rng() % 40));
        std::optional<LineEdit> total;
        Line now = first;
        for (int k = 1 + static_cast<int>(rng() % 5); k > 0; --k) {
            std::u32string text = now.copy(0);
            text.replace(rng() % (text.size() + 1), rng() % 4, random_text(rng, rng() % 4));
            const Line next(text);
            const LineEdit step = LineEdit::between(now, next);
            total = total ? LineEdit::composed(*total, step) : step;
            now = next;
        }
        const EditedStretch s = total->stretch;
        const EditedStretch least = edited_stretch(first, now);
        ASSERT_EQ(total->new_size, now.size());
        ASSERT_LE(s.from, least.from) << "run " << run;
        ASSERT_EQ(first.size() - s.old_end, now.size() - s.new_end) << "run " << run;
        ASSERT_GE(s.new_end, least.new_end) << "run " << run;
        ASSERT_EQ(first.copy(0, s.from), now.copy(0, s.from)) << "run " << run;
        ASSERT_EQ(first.copy(s.old_end), now.copy(s.new_end)) << "run " << run;
    }
}

// A count carried over many edits of one long line, several between two totals, equals a
// recount; so does one after edits of other lines break the chain.
TEST(LongLines, WordCountFollowsOneLineEditsByTheirStretch) {
    std::mt19937 rng(7);
    std::vector<Line> lines{Line(U"first words"), Line(random_text(rng, 5000)), Line(U"last")};
    WordCounts counts;
    auto recount = [&] {
        long long n = 0;
        for (const Line& l : lines) n += count_words(std::u32string_view(l.copy(0)));
        return n;
    };
    ASSERT_EQ(counts.total(LineStore(lines.begin(), lines.end())), recount());
    for (int step = 0; step < 2000; ++step) {
        const int y = rng() % 5 == 0 ? static_cast<int>(rng() % 3) : 1;
        std::u32string text = lines[static_cast<std::size_t>(y)].copy(0);
        const std::size_t at = rng() % (text.size() + 1);
        text.replace(at, rng() % 4, random_text(rng, rng() % 4));
        const Line was = lines[static_cast<std::size_t>(y)];
        lines[static_cast<std::size_t>(y)] = Line(text);
        const LineEdit edit = LineEdit::between(was, lines[static_cast<std::size_t>(y)]);
        counts.replaced(y, y + 1, 1, &edit);
        if (rng() % 3 == 0) {
            ASSERT_EQ(counts.total(LineStore(lines.begin(), lines.end())), recount()) << "step " << step;
        }
    }
}

}  // namespace
}  // namespace quorbel
