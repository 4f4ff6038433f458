/*
 * Tests the selection, which is an anchor plus the cursor, and the commands that work on it:
 * select all, delete and format. The range is worked out from these two positions when it is asked
 * for, so either may be the earlier one, and an anchor may even lie outside the document. Tests
 * set the anchor and cursor directly, run one command, and check the text, spans, page breaks,
 * folds and message. Deleting and formatting each add a single undo step, however many lines they
 * touch.
 */
#include "select_fixture.hpp"
#include "support/document_setup.hpp"
#include "support/editor_access.hpp"

namespace quorbel::test {
namespace {

TEST_F(SelectTest, RangeRunsFromTheEarlierEndAndIsNeverEmpty) {
    set_doc({U"hello world", U"second"});
    EXPECT_FALSE(ed._sel_range());
    select(0, 3, 0, 3);
    EXPECT_FALSE(ed._sel_range());  // anchor on the cursor
    select(0, 8, 0, 2);
    EXPECT_EQ(ed._sel_range(), (SelectionRange{0, 2, 0, 8}));
    select(0, 2, 1, 1);
    EXPECT_EQ(ed._sel_range(), (SelectionRange{0, 2, 1, 1}));
    select(1, 0, 0, 9);
    EXPECT_EQ(ed._sel_range(), (SelectionRange{0, 9, 1, 0}));
}

TEST_F(SelectTest, AnAnchorOutsideTheDocumentIsClampedIntoIt) {
    set_doc({U"abc", U"de"});
    // The line is clamped first and the column then to that line's length, so (7, 40) becomes (1,
    // 2).
    select(7, 40, 0, 1);  // left behind by an edit that shortened the document
    EXPECT_EQ(ed._sel_range(), (SelectionRange{0, 1, 1, 2}));
    select(0, 9, 0, 3);
    EXPECT_FALSE(ed._sel_range());  // clamped onto the cursor
    // The anchor clamps to the end of the document, so this deletes everything; one empty line
    // always has to remain.
    select(5, 5, 0, 0);
    ed._delete_selection();
    EXPECT_EQ(doc(), (std::vector<std::u32string>{U""}));
}

TEST_F(SelectTest, SelectingMovementsKeepOneAnchor) {
    set_doc({U"abcdef"});
    at(0, 1);
    ed._sel_start();
    EditorAccess::cx(ed) = 3;
    // An anchor is already set, so this call leaves it at column 1 although the cursor has moved
    // to 3.
    ed._sel_start();
    EditorAccess::cx(ed) = 4;
    EXPECT_EQ(ed._sel_range(), (SelectionRange{0, 1, 0, 4}));
    ed._sel_clear();
    EXPECT_FALSE(ed._sel_anchor());
}

TEST_F(SelectTest, SelectAllTwiceClearsAndOtherwiseSelectsEverything) {
    set_doc({U"one", U"three"});
    at(0, 1);
    // Selecting all moves the cursor to the end, so a column remembered for vertical movement must
    // be dropped.
    EditorAccess::_preferred_col(ed) = 4;
    ed.do_select_all();
    EXPECT_EQ(ed._sel_range(), (SelectionRange{0, 0, 1, 5}));
    EXPECT_FALSE(ed._preferred_col());
    EXPECT_EQ(ed.message(), U"All selected.");
    ed.do_select_all();
    EXPECT_FALSE(ed._sel_anchor());
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(1, 5));
    EXPECT_EQ(ed.message(), U"Selection cleared.");

    select(0, 0, 0, 1);  // anchor at the start, cursor short of the end
    ed.do_select_all();
    EXPECT_EQ(ed.message(), U"All selected.");

    // In an empty document the anchor and the cursor coincide and there is no range, yet the
    // second call must still clear. The anchor being set is what tells the two calls apart.
    set_doc({U""});
    EditorAccess::_sel_anchor(ed).reset();
    ed.do_select_all();
    EXPECT_EQ(ed.message(), U"All selected.");
    EXPECT_FALSE(ed._sel_range());
    ed.do_select_all();
    EXPECT_EQ(ed.message(), U"Selection cleared.");
}

TEST_F(SelectTest, DeletingKeepsTheSurvivingSpansAndIsOneUndoStep) {
    // The deletion leaves "a" and "fg". Of the bold span 1..3 only the "f" at column 2 survives,
    // and it moves left by one to become 1..2.
    set_doc({U"abc", U"defg"}, {{}, {{1, 3, 1}}});
    select(1, 2, 0, 1);  // the anchor is the later end
    EditorAccess::message(ed) = U"old";
    ed._delete_selection();
    EXPECT_EQ(doc(), (std::vector<std::u32string>{U"afg"}));
    EXPECT_EQ(spans(0), (SpanList{{1, 2, 1}}));
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(0, 1));
    EXPECT_FALSE(ed._sel_anchor());
    EXPECT_TRUE(ed.modified());
    EXPECT_EQ(ed.message(), U"");
    EXPECT_EQ(ed._undo_stack().size(), 1u);

    ed.do_undo();
    EXPECT_EQ(doc(), (std::vector<std::u32string>{U"abc", U"defg"}));
    EXPECT_EQ(spans(1), (SpanList{{1, 3, 1}}));
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(0, 1));
}

TEST_F(SelectTest, DeletingWithoutASelectionDoesNothing) {
    set_doc({U"abc"});
    // With nothing to delete the anchor stays set, unlike after a real deletion.
    select(0, 1, 0, 1);
    ed._delete_selection();
    EXPECT_EQ(doc(), (std::vector<std::u32string>{U"abc"}));
    EXPECT_TRUE(ed._sel_anchor());
    EXPECT_TRUE(ed._undo_stack().empty());
}

TEST_F(SelectTest, DeletingLinesDropsTheirPageBreaksAndMovesTheLaterOnes) {
    struct Case {
        int sy, sx, ey, ex;
        std::set<int> want;
    };
    // Breaks up to the start line stay, those after it up to the end line go, and later ones move
    // up by the number of lines removed. In the first row 2 stays, 4 goes and 5 becomes 5 - 2 = 3.
    const Case cases[] = {
        {2, 0, 4, 0, {2, 3}},   // the break before the old line 4 goes, the one before 5 moves up
        {3, 1, 4, 0, {2, 4}},     // joining lines 3 and 4 drops the break between them
        {0, 1, 0, 2, {2, 4, 5}},  // within a line nothing moves
    };
    for (const Case& c : cases) {
        set_doc({U"l0", U"l1", U"l2", U"l3", U"l4", U"l5"});
        set_pagebreaks(ed, {2, 4, 5});
        select(c.sy, c.sx, c.ey, c.ex);
        ed._delete_selection();
        EXPECT_EQ(ed.pagebreak_lines(), c.want) << c.sy << "," << c.ey;
    }
}

TEST_F(SelectTest, DeletingUnfoldsSelectedHeadersAndFoldsBelowFollowTheirLines) {
    set_doc({U"# A", U"a", U"# B", U"b", U"# C", U"c"});
    EditorAccess::_folded_chapters(ed) = {0, 2, 4};
    // The header's text survives whole, but joined behind "a" it no longer starts a line, so its
    // fold goes. The fold of "# C" moves from 4 to 3.
    select(1, 1, 2, 0);  // reaches only column 0 of "# B"
    ed._delete_selection();
    EXPECT_EQ(doc(), (std::vector<std::u32string>{U"# A", U"a# B", U"b", U"# C", U"c"}));
    // "# A" opens too: the cursor, at the joined line, would rest in its body.
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{3}));
}

TEST_F(SelectTest, FormattingTogglesABitOverTheWholeSelection) {
    // a and b are the selected columns, b exclusive. In the spans 1 is bold, 2 is italic and 3 is
    // both.
    struct Case {
        std::u32string line;
        SpanList before;
        int a, b, bit;
        SpanList after;
        std::u32string msg;
    };
    // The bit is switched off only if all selected characters have it, otherwise it is switched on
    // for all of them. In the third row just column 2 of 2..5 is bold, so bold goes on and joins
    // into 0..5. Overlapping spans add up: in the sixth row columns 2 and 3 have both bits, and
    // taking bold away leaves one italic span 2..6. Touching spans with equal bits are merged even
    // outside the selection, as the last row shows.
    const Case cases[] = {
        {U"Hello world", {}, 0, 5, FMT_BOLD, {{0, 5, 1}}, U"Bold on on selection"},
        {U"Hello world", {{0, 5, 1}}, 0, 5, FMT_BOLD, {}, U"Bold off on selection"},
        {U"abcdef", {{0, 3, 1}}, 2, 5, FMT_BOLD, {{0, 5, 1}}, U"Bold on on selection"},
        {U"abcdef", {{0, 6, 1}}, 2, 4, FMT_ITALIC, {{0, 2, 1}, {2, 4, 3}, {4, 6, 1}}, U"Italic on on selection"},
        {U"abcdef", {{0, 6, 3}}, 0, 6, FMT_BOLD, {{0, 6, 2}}, U"Bold off on selection"},
        {U"abcdef", {{0, 4, 1}, {2, 6, 2}}, 2, 4, FMT_BOLD, {{0, 2, 1}, {2, 6, 2}}, U"Bold off on selection"},
        {U"abcdef", {{0, 4, 1}, {2, 6, 2}}, 0, 6, FMT_ITALIC, {{0, 4, 3}, {4, 6, 2}}, U"Italic on on selection"},
        {U"abcdef", {{0, 2, 1}, {2, 4, 1}}, 5, 6, FMT_ITALIC, {{0, 4, 1}, {5, 6, 2}}, U"Italic on on selection"},
    };
    for (const Case& c : cases) {
        set_doc({c.line}, {c.before});
        // The cursor ends right behind text that may just have become bold, and this value must
        // still be 0 then.
        EditorAccess::_cur_fmt(ed) = 0;
        select(0, c.a, 0, c.b);
        ed._apply_fmt_to_selection(c.bit);
        EXPECT_EQ(spans(0), c.after) << utf8_encode(c.line) << " " << c.a << ".." << c.b;
        EXPECT_EQ(ed.message(), c.msg);
        EXPECT_FALSE(ed._sel_anchor());
        EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(0, c.b));
        EXPECT_EQ(ed._cur_fmt(), 0);
    }
}

TEST_F(SelectTest, FormattingSeveralLinesIsOneUndoStep) {
    // The span 2..1 starts after its end and covers nothing, so bold is switched on for that line
    // too. Undo must bring the odd span back exactly.
    set_doc({U"abcdef", U"", U"ghi"}, {{}, {}, {{2, 1, 1}}});  // a broken list, kept as it is
    select(0, 3, 2, 2);
    ed._apply_fmt_to_selection(FMT_BOLD);
    EXPECT_EQ(spans(0), (SpanList{{3, 6, 1}}));
    EXPECT_EQ(spans(1), SpanList{});
    EXPECT_EQ(spans(2), (SpanList{{0, 2, 1}}));
    EXPECT_EQ(ed._undo_stack().size(), 1u);
    ed.do_undo();
    EXPECT_EQ(spans(0), SpanList{});
    EXPECT_EQ(spans(2), (SpanList{{2, 1, 1}}));
}

TEST_F(SelectTest, FormattingOnlyALineBreakChangesNoSpanButIsAStep) {
    set_doc({U"abc", U"def"}, {{{0, 3, 2}}, {}});
    EditorAccess::_folded_chapters(ed) = {};
    // The range holds a line break but no character. With no selected character lacking bold, the
    // command counts as switching it off.
    select(0, 3, 1, 0);
    ed._apply_fmt_to_selection(FMT_BOLD);
    EXPECT_EQ(spans(0), (SpanList{{0, 3, 2}}));
    EXPECT_EQ(ed.message(), U"Bold off on selection");
    EXPECT_TRUE(ed.modified());
    EXPECT_EQ(ed._undo_stack().size(), 1u);
}

TEST_F(SelectTest, UndoOfASelectionEditHoldsOnlyTheLinesItChanged) {
    set_doc({U"abc", U"def", U"ghi"});
    const Line changed = ed.lines()[0], untouched = ed.lines()[2];
    select(0, 0, 0, 2);
    ed._apply_fmt_to_selection(FMT_ITALIC);
    // Stops the test here on a wrong size, because the next line indexes the first element.
    ASSERT_EQ(ed._undo_stack().back().before.block.lines.size(), 1u);
    EXPECT_TRUE(ed._undo_stack().back().before.block.lines[0].same(changed));
    EXPECT_TRUE(ed.lines()[2].same(untouched));
}

}  // namespace
}  // namespace quorbel::test
