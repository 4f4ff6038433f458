#include "core/key_codes.hpp"
#include "layout/chapters.hpp"
#include "support/document_setup.hpp"
#include "layout_fixture.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

#include <random>

namespace quorbel {
namespace {

using test::LayoutFixture;
using test::ShownRow;
using test::change_line;
using test::set_line;
using test::set_pagebreaks;

class ScreenMap : public ::testing::Test, public LayoutFixture {};  // wrap width 10

TEST_F(ScreenMap, BuildsRowsLineStartsAndSeparatorCounts) {
    set_doc({U"abcd efgh ijkl", U"", U"0123456789", U"abcdefghijklmnopqrstuvwxy"}, {1, 3});
    const std::vector<ShownRow> expect = {
        {0, 0, U"abcd efgh"}, {0, 10, U"ijkl"}, {1, 0, U""}, {2, 0, U"0123456789"},
        {3, 0, U"abcdefghij"}, {3, 10, U"klmnopqrst"}, {3, 20, U"uvwxy"},
    };
    EXPECT_EQ(shown(), expect);
    EXPECT_EQ(ed._map().line_starts(), (std::vector<int>{0, 2, 3, 4}));
    // Separators stand above the first row of lines 1 and 3 only, not above their later rows.
    EXPECT_EQ(ed._map().separator_prefix(), (std::vector<int>{0, 0, 0, 1, 1, 2, 2, 2}));
    EXPECT_EQ(ed._map().line_count(), 4);
    EXPECT_EQ(ed._map().cols(), 12);
}

// A row is numbers only; what it shows is read from the line itself, never copied, where the
// line stores four bytes a code point (a line of one or two bytes a code point is widened for
// the row), while a folded header's display text is made when it is asked for.
TEST_F(ScreenMap, RowTextIsReadFromTheLine) {
    set_doc({U"abcd efgh ijk\U0001D400", U"- item with more word\U0001D42C", U"# Folded", U"body"});
    EditorAccess::_folded_chapters(ed) = {2};
    const ScreenRows& rows = map();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[1], (ScreenRow{0, 10, 4, false}));
    const auto data_of = [](const Line& line) {
        const char32_t* first = nullptr;
        line.for_each_stored_piece(0, 1, [&](auto piece) {
            if constexpr (std::is_same_v<decltype(piece), std::u32string_view>) first = piece.data();
        });
        return first;
    };
    ASSERT_NE(data_of(ed.lines()[0]), nullptr);
    ASSERT_EQ(data_of(ed.lines()[3]), nullptr);  // "body" is stored one byte a code point
    EXPECT_EQ(ed._map().row_text(ed.lines(), rows[1]).view().data(), data_of(ed.lines()[0]) + 10);
    EXPECT_EQ(ed._map().row_text(ed.lines(), rows[3]).view().data(), data_of(ed.lines()[1]) + rows[3].offset);
    EXPECT_EQ(ed._map().row_text(ed.lines(), rows[3]).view(), ed.lines()[1].copy(rows[3].offset, rows[3].length));
    EXPECT_EQ(rows[6], (ScreenRow{2, 0, 10, true}));
    EXPECT_EQ(ed._map().row_text(ed.lines(), rows[6]).view(), folded_display_text(U"# Folded", 10));
    EXPECT_EQ(ed._map().line_rows(0).size(), 2u);
    EXPECT_EQ(ed._map().line_rows(1).size(), 4u);
    EXPECT_EQ(ed._map().line_rows(2).size(), 1u);
    EXPECT_TRUE(ed._map().line_rows(3).empty());

    change_line(ed, 0, U"x");
    EXPECT_EQ(shown()[0], (ShownRow{0, 0, U"x"}));
    EXPECT_TRUE(ed._map().check_invariant());
}

// The folded row's length is that of its display text, which wide characters make shorter in
// code points than the row is in cells; moving up onto it stops within that text.
TEST_F(ScreenMap, AFoldedRowOfWideCharactersIsAsLongAsItsText) {
    screen.resize(24, 40);  // wrap width 38: ten cells of header before the label
    set_doc({U"# 一二三四" + std::u32string(40, U'x'), U"body", U"# " + std::u32string(35, U'a')});
    EditorAccess::_folded_chapters(ed) = {0};
    const std::u32string text = folded_display_text(ed.lines()[0].str(), 38);
    ASSERT_EQ(text.size(), 34u);
    ASSERT_EQ(map().size(), 2u);
    EXPECT_EQ(map()[0], (ScreenRow{0, 0, 34, true}));
    EXPECT_EQ(shown()[0], (ShownRow{0, 0, text}));

    EditorAccess::cy(ed) = 2;
    EditorAccess::cx(ed) = 36;
    ed.move(KEY_UP);
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(0, 34));
}

TEST_F(ScreenMap, OneEmptyLine) {
    set_doc({U""}, {0});
    EXPECT_EQ(map(), (std::vector<ScreenRow>{{0, 0, 0, false}}));
    EXPECT_EQ(ed._map().line_rows(0).size(), 1u);
    EXPECT_EQ(ed._map().separator_prefix(), (std::vector<int>{0, 1}));
}

// Separators are counted only while the document has page breaks: the first break to come
// counts them, the last to go drops them, and undo brings the map back to what it was.
TEST_F(ScreenMap, SeparatorCountsComeWithTheFirstPageBreakAndGoWithTheLast) {
    set_doc({U"abcd efgh ijkl", U"one", U"two"});
    map();
    EXPECT_TRUE(ed._map().separator_prefix().empty());
    EXPECT_EQ(ed._map().separators(0, 4), 0);

    EditorAccess::cy(ed) = 1;
    EditorAccess::cx(ed) = 0;
    ed.insert_pagebreak();
    const int builds = ed._map().rebuilds();
    map();
    EXPECT_EQ(ed._map().rebuilds(), builds);  // followed, not rebuilt
    ASSERT_EQ(ed.pagebreak_lines().size(), 1u);
    const int at = ed._map().line_starts()[static_cast<std::size_t>(*ed.pagebreak_lines().begin())];
    EXPECT_EQ(ed._map().separators(at, at + 1), 1);
    EXPECT_EQ(ed._map().separators(0, static_cast<int>(map().size())), 1);
    EXPECT_TRUE(ed._map().check_invariant());

    ed.do_undo();
    map();
    EXPECT_TRUE(ed.pagebreak_lines().empty());
    EXPECT_TRUE(ed._map().separator_prefix().empty());
    EXPECT_EQ(ed._map().separators(0, static_cast<int>(map().size())), 0);
    EXPECT_TRUE(ed._map().check_invariant());
}

TEST_F(ScreenMap, CachesUntilWidthOrLineCountChanges) {
    set_doc({U"one", U"two"});
    const auto* first = &map();
    const int builds = ed._map().rebuilds();
    set_line(ed, 1, std::u32string(U"changed and longer"));  // nobody noted it: the map is not laid out again
    EXPECT_EQ(&map(), first);
    EXPECT_EQ(ed._map().rebuilds(), builds);
    EXPECT_EQ(map().size(), 2u);  // the line is still the one row it was

    screen.resize(24, 5);  // width change alone forces a rebuild
    EXPECT_EQ(shown()[1], (ShownRow{1, 0, U"cha"}));
    EditorAccess::_doc(ed).replace(2, 2, LineBlock{{Line(U"x")}, {}, {}});
    EXPECT_EQ(shown().back(), (ShownRow{2, 0, U"x"}));
}

TEST_F(ScreenMap, NarrowTerminalsWrapToOneColumn) {
    set_doc({U"ab"});
    for (int width : {0, 1, 2, 3}) {
        screen.resize(5, width);
        EXPECT_EQ(shown(), (std::vector<ShownRow>{{0, 0, U"a"}, {0, 1, U"b"}})) << "width " << width;
        EXPECT_EQ(ed._map().cols(), std::max(1, width));
    }
}

TEST(FoldedDisplayText, LabelRightAlignedAndHeaderCutOrPadded) {
    const std::u32string label(FOLDED_LABEL);
    ASSERT_EQ(label.size(), 28u);
    EXPECT_EQ(folded_display_text(U"# Title", 78), U"# Title" + std::u32string(43, U' ') + label);
    EXPECT_EQ(folded_display_text(U"# Title", 20), label.substr(0, 20));
    EXPECT_EQ(folded_display_text(U"# Title \t\u3000", 40), folded_display_text(U"# Title", 40));
    EXPECT_EQ(folded_display_text(U"# A very long chapter title", 35), U"# A ver" + label);
    EXPECT_EQ(folded_display_text(U"# x", 1), label.substr(0, 1));
}

TEST_F(ScreenMap, FoldedChapterShowsOneLabelledRowAndHidesItsBody) {
    screen.resize(24, 40);  // wrap width 38
    set_doc({U"intro", U"# One", U"body a", U"body b", U"# Two", U"body c"}, {2, 4, 5});
    EditorAccess::_folded_chapters(ed) = {1};
    const auto& sm = map();
    ASSERT_EQ(sm.size(), 4u);
    EXPECT_EQ(sm[1], (ScreenRow{1, 0, 38, true}));
    EXPECT_EQ(shown()[1], (ShownRow{1, 0, folded_display_text(U"# One", 38)}));
    EXPECT_EQ(sm[2].line_index, 4);
    EXPECT_EQ(ed._map().line_starts(), (std::vector<int>{0, 1, 2, 2, 2, 3}));
    EXPECT_TRUE(ed._map().line_rows(2).empty());
    // The break before hidden line 2 is not drawn; those before lines 4 and 5 are.
    EXPECT_EQ(ed._map().separator_prefix(), (std::vector<int>{0, 0, 0, 1, 2}));

    // A page break before a folded header is not drawn either.
    EditorAccess::_folded_chapters(ed) = {1, 4};
    ed._invalidate_map();
    EXPECT_EQ(map().size(), 3u);
    EXPECT_EQ(ed._map().separator_prefix(), (std::vector<int>{0, 0, 0, 0}));

    // A header with no body folds into its labelled row and hides nothing; so does a stale index.
    set_doc({U"# A", U"# B", U"text"});
    EditorAccess::_folded_chapters(ed) = {0, 7};
    EXPECT_EQ(map().size(), 3u);
}

// A map patched after each of many random edits equals the map that a full build gives for
// the same document, with page breaks moving with their lines, folds coming and going and the
// terminal width changing now and then.
TEST(ScreenMapPatch, EqualsFullRebuildAfterRandomEdits) {
    const std::u32string words[] = {U"ab", U"cdefg", U" ", U"hijklmnopqrs", U"- ", U"# ", U"x y", U""};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto random_line = [&] {
            std::u32string s;
            for (int k = pick(6); k > 0; --k) s += words[pick(8)];
            return s;
        };
        LayoutFixture f(10, 3 + pick(30));
        LayoutFixture full(10, 1);
        Editor& ed = f.ed;
        std::vector<std::u32string> start;
        for (int i = 1 + pick(30); i > 0; --i) start.push_back(random_line());
        f.set_doc(start);
        f.map();
        int patched = 0;
        int patched_with_folds = 0;
        for (int step = 0; step < 400; ++step) {
            const int n = static_cast<int>(ed.lines().size());
            const int what = pick(20);
            if (what == 0) {
                f.screen.resize(10, 1 + pick(40));
            } else if (what == 1) {
                EditorAccess::cy(ed) = pick(n);
                EditorAccess::cx(ed) = 0;
                ed.do_fold_chapter();
            } else if (what == 2) {
                ed.do_fold_all_chapters();
            } else if (what == 4) {
                const int y = pick(n);
                LineBlock b = ed._doc().block(y, y + 1);
                b.breaks = b.breaks.empty() ? std::set<int>{0} : std::set<int>{};
                ed._apply_change(y, y + 1, std::move(b));
            } else if (what == 3) {
                // A fold index that names no header hides up to the next header all the same.
                EditorAccess::_folded_chapters(ed).insert(pick(n));
                ed._invalidate_map();
            } else {
                const int lo = pick(n + 1);
                const int hi = std::min(n, lo + pick(4));
                int new_count = pick(4);
                if (n - (hi - lo) + new_count == 0) new_count = 1;
                // Page breaks and folds outside the range move with their lines; the range
                // brings its own breaks, and a fold inside it stays where a header still stands.
                LineBlock fresh;
                for (int i = 0; i < new_count; ++i) fresh.lines.emplace_back(random_line());
                if (new_count > 0 && pick(3) == 0) fresh.breaks.insert(pick(new_count));
                ed._apply_change(lo, hi, std::move(fresh));
            }
            const int builds = ed._map().rebuilds();
            const bool patchable = !ed._map().stale() && ed._map().cols() == std::max(1, f.screen.cols());
            f.map();
            if (patchable && ed._map().rebuilds() == builds) {
                ++patched;
                if (!ed._folded_chapters().empty()) ++patched_with_folds;
                full.screen.resize(10, f.screen.cols());
                full.ed._invalidate_map();
                EditorAccess::_doc(full.ed) = ed._doc();
                EditorAccess::_folded_chapters(full.ed) = ed._folded_chapters();
                const auto& rebuilt = full.map();
                ASSERT_EQ(ed._map().rows(), rebuilt) << "seed " << seed << " step " << step;
                ASSERT_TRUE(ed._map().check_invariant()) << "seed " << seed << " step " << step;
                ASSERT_EQ(ed._map().line_starts(), full.ed._map().line_starts()) << "seed " << seed << " step " << step;
                ASSERT_EQ(ed._map().separator_prefix(), full.ed._map().separator_prefix()) << "seed " << seed << " step " << step;
                ASSERT_EQ(ed._map().line_count(), full.ed._map().line_count());
                ASSERT_EQ(&f.map(), &ed._map().rows());  // a valid patched map is served as it is
            }
        }
        EXPECT_GT(patched, 200) << "seed " << seed;
        EXPECT_GT(patched_with_folds, 20) << "seed " << seed;
    }
}

// Splits and joins that alternate between the two ends of a long document, with chapters,
// folds and page breaks between them, leave the map as a full build makes it: what is kept
// after each change must move with it however far the last change lay.
TEST(ScreenMapPatch, SplitsAndJoinsFarApartEqualAFullRebuild) {
    LayoutFixture f(10, 14);
    LayoutFixture full(10, 14);
    Editor& ed = f.ed;
    std::vector<std::u32string> doc;
    std::set<int> breaks;
    for (int i = 0; i < 600; ++i) {
        doc.push_back(i % 40 == 0 ? U"# chapter" : i % 3 == 0 ? U"a line long enough to wrap twice" : U"short");
        if (i % 7 == 2) breaks.insert(i);
    }
    f.set_doc(doc, breaks);
    EditorAccess::_folded_chapters(ed) = {40, 320};
    ed._invalidate_map();
    f.map();
    std::mt19937 rng(5);
    for (int step = 0; step < 120; ++step) {
        const int n = static_cast<int>(ed.lines().size());
        const int y = step % 2 == 0 ? static_cast<int>(rng() % 30) : n - 2 - static_cast<int>(rng() % 30);
        if (step % 4 < 2) {
            ed._apply_change(y, y + 1, ed._split_line(y, static_cast<int>(rng() % (ed.lines()[y].size() + 1))));
        } else {
            ed._apply_change(y, y + 2, ed._join_with_next(y));
        }
        const int builds = ed._map().rebuilds();
        f.map();
        ASSERT_EQ(ed._map().rebuilds(), builds) << "step " << step;
        EditorAccess::_doc(full.ed) = ed._doc();
        EditorAccess::_folded_chapters(full.ed) = ed._folded_chapters();
        full.ed._invalidate_map();
        ASSERT_EQ(ed._map().rows(), full.map()) << "step " << step;
        ASSERT_EQ(ed._map().line_starts(), full.ed._map().line_starts()) << "step " << step;
        ASSERT_EQ(ed._map().separator_prefix(), full.ed._map().separator_prefix()) << "step " << step;
    }
}

// A full build lays short lines out without cutting them and finds separators from the page
// breaks: its rows must be the chunks of every line, and a separator must stand above exactly
// the rows that start a shown, unfolded line after a page break.
TEST(ScreenMapBuild, RowsAreTheChunksOfEachLineAndSeparatorsFollowThePageBreaks) {
    const std::u32string texts[] = {
        U"", U"short", U"tab\tx", U"ctl\x01", U"- item", U"- a long list item body", U"一二三四五六",
        U"e\u0301e\u0301e\u0301e\u0301", U"caf\u00E9", U"\U0001F600\U0001F600 x", U"# Chapter", U"words that wrap here",
    };
    std::mt19937 rng(5);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 60; ++round) {
        LayoutFixture f(10, 1 + pick(24));
        std::vector<std::u32string> doc;
        std::set<int> breaks;
        for (int i = 1 + pick(20); i > 0; --i) {
            if (pick(3) == 0) breaks.insert(static_cast<int>(doc.size()));
            doc.push_back(texts[pick(static_cast<int>(std::size(texts)))]);
        }
        f.set_doc(doc, breaks);
        const bool folding = round % 2 == 1;
        if (folding)
            for (int i = 0; i < static_cast<int>(doc.size()); ++i)
                if (pick(3) == 0) EditorAccess::_folded_chapters(f.ed).insert(i);
        f.ed._invalidate_map();
        const ScreenRows& rows = f.map();
        const int w = wrap_width(f.screen.cols());
        if (!folding) {
            std::vector<ScreenRow> cut;
            for (int i = 0; i < static_cast<int>(doc.size()); ++i)
                for_each_chunk(std::u32string_view(doc[static_cast<std::size_t>(i)]), w,
                               [&](LineChunk c, bool uniform) { cut.push_back({i, c.offset, c.length, false, uniform}); });
            ASSERT_EQ(rows, cut) << "round " << round;
        }
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const ScreenRow& r = rows[k];
            const bool above = r.offset == 0 && breaks.count(r.line_index) && !f.ed._folded_chapters().count(r.line_index);
            const int at = static_cast<int>(k);
            ASSERT_EQ(f.ed._map().separators(at, at + 1), above ? 1 : 0) << "round " << round << " row " << k;
        }
        ASSERT_TRUE(f.ed._map().check_invariant());
    }
}

TEST_F(ScreenMap, AMapThatCannotFollowTheChangesIsRebuilt) {
    set_doc({U"# A", U"b", U"c"});
    ed._update_map_lines(0, 1, 1);  // never built: nothing to follow
    EXPECT_TRUE(ed._map().stale());
    map();
    const int builds = ed._map().rebuilds();
    screen.resize(24, 30);
    ed._update_map_lines(1, 2, 1);  // width changed since the build
    EXPECT_EQ(map().size(), 3u);
    EXPECT_EQ(ed._map().rebuilds(), builds + 1);
    EXPECT_EQ(ed._map().cols(), 30);

    // A change that does not fit the map (the document was replaced behind its back).
    EditorAccess::_doc(ed) = Document(DocumentContent{{U"one line, once three"}, {}, {}, {}});
    ed._update_map_lines(0, 2, 1);
    EXPECT_EQ(shown(), (std::vector<ShownRow>{{0, 0, U"one line, once three"}}));
    EXPECT_EQ(ed._map().rebuilds(), builds + 2);
}

// Typing "# " at the start of a line inside a folded chapter's body ends that body early: the
// lines after it come back into view, and the patch finds them without a full rebuild.
TEST_F(ScreenMap, PatchWithFoldsRelaysTheRestOfTheChapter) {
    set_doc({U"# One", U"a", U"b", U"c", U"# Two", U"d"}, {3});
    EditorAccess::_folded_chapters(ed) = {0};
    ASSERT_EQ(map().size(), 3u);
    set_line(ed, 2, std::u32string(U"# b"));
    const int builds = ed._map().rebuilds();
    ed._update_map_lines(2, 3, 1);
    map();
    EXPECT_EQ(ed._map().rebuilds(), builds);
    const std::vector<ShownRow> expect = {
        {0, 0, folded_display_text(U"# One", 10)}, {2, 0, U"# b"}, {3, 0, U"c"}, {4, 0, U"# Two"}, {5, 0, U"d"},
    };
    EXPECT_EQ(shown(), expect);
    EXPECT_EQ(ed._map().line_starts(), (std::vector<int>{0, 1, 1, 2, 3, 4}));
    EXPECT_EQ(ed._map().separator_prefix(), (std::vector<int>{0, 0, 0, 1, 1, 1}));
}

// With folds about, a change lays out again the lines it brings and, after them, only those
// whose hiding it turned: not the rest of a long chapter.
// The patched map of `f` against a full build of the same document and folds.
void expect_as_rebuilt(LayoutFixture& f, const char* what) {
    LayoutFixture full;
    EditorAccess::_doc(full.ed) = f.ed._doc();
    EditorAccess::_folded_chapters(full.ed) = f.ed._folded_chapters();
    full.ed._invalidate_map();
    EXPECT_EQ(f.map(), full.map()) << what;
    EXPECT_EQ(f.ed._map().line_starts(), full.ed._map().line_starts()) << what;
    EXPECT_EQ(f.ed._map().separator_prefix(), full.ed._map().separator_prefix()) << what;
}

TEST(ScreenMapPatch, WithFoldsAChangeLaysOutOnlyTheLinesItAffects) {
    std::vector<std::u32string> doc = {U"# One", U"a", U"b", U"# Two"};  // One folded
    for (int i = 0; i < 200; ++i) doc.push_back(U"line");
    doc.insert(doc.end(), {U"# Three", U"end"});
    const struct {
        const char* what;
        int lo, hi;
        std::vector<std::u32string> with;
        long long rows;  // rows laid out anew
    } cases[] = {
        {"a split in the open chapter below the fold", 10, 11, {U"li", U"ne"}, 2},
        {"a join in the open chapter", 10, 12, {U"lineline"}, 1},
        {"a header put into the open chapter", 100, 101, {U"# Mid"}, 1},
        {"a split in the folded body", 1, 2, {U"a", U"a"}, 0},
        {"a header put into the folded body shows what follows it", 1, 2, {U"# New"}, 2},
        {"the folded header made text shows its body", 0, 1, {U"One"}, 3},
        {"the open chapter's header made text hides its body", 3, 4, {U"Two"}, 0},
        {"the lines before the open chapter removed", 1, 4, {}, 0},
    };
    for (const auto& c : cases) {
        LayoutFixture f;
        f.set_doc(doc);
        EditorAccess::_folded_chapters(f.ed) = {0};
        f.map();
        const int builds = f.ed._map().rebuilds();
        const long long laid = f.ed._map().laid_out();
        LineBlock with;
        for (const std::u32string& line : c.with) with.lines.emplace_back(line);
        f.ed._apply_change(c.lo, c.hi, std::move(with));
        f.map();
        EXPECT_EQ(f.ed._map().rebuilds(), builds) << c.what;
        EXPECT_EQ(f.ed._map().laid_out() - laid, c.rows) << c.what;

        expect_as_rebuilt(f, c.what);
    }
}

// A line shown as one whole row is stored as nothing and its row made from the line's length;
// an edit that moves a line between one whole row and anything else must leave the map as a
// full build makes it, with only the lines that are not one whole row kept.
TEST(ScreenMapPatch, LinesMoveBetweenOneWholeRowAndSeveral) {
    const struct {
        const char* what;
        std::u32string line, changed;
        bool whole;  // the changed line is one whole row
    } cases[] = {
        {"a whole line typed past its row", U"abcd efgh", U"abcd efgh ijkl", false},
        {"a wrapped line cut back to one row", U"abcd efgh ijkl", U"abcd efgh", true},
        {"a cut word's first row deleted, its last row kept", U"abcdefghijklm", U"klm", true},
        {"a whole line made empty", U"abcd", U"", true},
        {"a whole line still one row", U"abc", U"abcd", true},
        {"a wrapped line still wrapped", U"abcd efgh ijkl", U"abcd efgh ijklmnop", false},
        {"a whole line made a header", U"text", U"# text", true},
        {"a whole line filled up to its row's end", U"abcdefghi", U"abcdefghij", true},
    };
    for (const auto& c : cases) {
        LayoutFixture f;
        f.set_doc({U"# One", U"a", U"# Two", c.line, U"after", U"abcd efgh ijkl"}, {3, 4});
        EditorAccess::_folded_chapters(f.ed) = {0};
        f.ed._invalidate_map();
        f.map();
        const int builds = f.ed._map().rebuilds();
        test::change_line(f.ed, 3, c.changed);
        f.map();
        EXPECT_EQ(f.ed._map().rebuilds(), builds) << c.what;
        EXPECT_TRUE(f.ed._map().check_invariant()) << c.what;
        EXPECT_EQ(f.ed._map().rows().whole_row(3), c.whole) << c.what;
        EXPECT_TRUE(f.ed._map().rows().whole_row(4)) << c.what;
        EXPECT_FALSE(f.ed._map().rows().whole_row(5)) << c.what;

        expect_as_rebuilt(f, c.what);
    }
}

// Rows and line starts are found by searching out from where the last lookup ended: read in
// any order, near or far from the one before, they are what reading in order gives.
TEST(ScreenMapLookup, RowsAndLineStartsReadInAnyOrderAgreeWithReadingInOrder) {
    LayoutFixture f;
    std::vector<std::u32string> doc;
    for (int i = 0; i < 300; ++i)
        doc.push_back(i % 50 == 0 ? U"# chapter" : i % 7 == 0 ? U"a line long enough to wrap twice" : i % 5 == 0 ? U"" : U"short");
    f.set_doc(doc);
    EditorAccess::_folded_chapters(f.ed) = {100, 250};
    f.ed._invalidate_map();
    const ScreenRows& rows = f.map();
    const std::vector<ScreenRow> in_order(rows);
    std::vector<int> starts(doc.size(), -1);
    for (int k = static_cast<int>(in_order.size()) - 1; k >= 0; --k) starts[static_cast<std::size_t>(in_order[static_cast<std::size_t>(k)].line_index)] = k;
    for (int i = static_cast<int>(doc.size()) - 1; i >= 0; --i)
        if (starts[static_cast<std::size_t>(i)] < 0)  // hidden: where its rows would stand
            starts[static_cast<std::size_t>(i)] = i + 1 < static_cast<int>(doc.size()) ? starts[static_cast<std::size_t>(i) + 1] : static_cast<int>(in_order.size());
    std::mt19937 rng(11);
    for (int step = 0; step < 3000; ++step) {
        const bool near = rng() % 2 == 0;
        const std::size_t k = near ? std::min(in_order.size() - 1, static_cast<std::size_t>(step % 40 + rng() % 3)) : rng() % in_order.size();
        ASSERT_EQ(rows[k], in_order[k]) << "row " << k;
        const std::size_t i = rng() % doc.size();
        ASSERT_EQ(f.ed._map().line_starts()[i], starts[i]) << "line " << i;
    }
}

TEST_F(ScreenMap, PatchTouchesOnlyWhatTheEditChanged) {
    set_doc({U"aaa", U"bbb", U"ccc"}, {2});
    map();
    const std::vector<int> starts(ed._map().line_starts());
    const auto seps = ed._map().separator_prefix();
    set_line(ed, 1, std::u32string(U"bbbb"));
    const int builds = ed._map().rebuilds();
    ed._update_map_lines(1, 2, 1);
    EXPECT_EQ(shown()[1], (ShownRow{1, 0, U"bbbb"}));
    EXPECT_EQ(ed._map().line_starts(), starts);
    EXPECT_EQ(ed._map().separator_prefix(), seps);
    EXPECT_EQ(ed._map().rebuilds(), builds);

    // An appended line: the patch adds at the end; a break set on it is counted.
    EditorAccess::_doc(ed).replace(3, 3, LineBlock{{Line()}, {}, {0}});
    ed._update_map_lines(3, 3, 1);
    EXPECT_EQ(map().back(), (ScreenRow{3, 0, 0, false}));
    EXPECT_EQ(ed._map().rebuilds(), builds);
    EXPECT_TRUE(ed._map().check_invariant());
    EXPECT_EQ(ed._map().separator_prefix(), (std::vector<int>{0, 0, 0, 1, 2}));
}

}  // namespace
}  // namespace quorbel
