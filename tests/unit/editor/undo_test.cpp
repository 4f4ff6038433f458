/*
 * Checks that undo and redo restore text, spans, page breaks, cursor, folds and typing format, and
 * that they keep the screen map correct. An edit puts a record with a before and an after side on
 * the undo stack; undoing moves it to the redo stack, redoing moves it back, and a new edit
 * empties the redo stack. Lines and span lists are shared through handles, so several tests
 * compare identity and not just content. The map tests compare the rows left by undo or redo with
 * a map built from scratch.
 */
#include "document_fixture.hpp"
#include "support/document_setup.hpp"
#include "support/editor_access.hpp"

namespace quorbel::test {
namespace {

using Spans = SpanList;
using Doc = std::vector<std::u32string>;

TEST_F(DocumentTest, UndoAndRedoStepThroughTypingAndCount) {
    // Each typed character is a change of its own, so three characters take three undos. The
    // message counts what is left on the stack just used.
    for (char32_t ch : std::u32string(U"abc")) ed.insert_char(ch);
    for (const char32_t* left : {U"Undo. (2 left)", U"Undo. (1 left)", U"Undo. (0 left)"}) {
        ed.do_undo();
        EXPECT_EQ(ed.message(), left);
    }
    EXPECT_EQ(doc(), Doc{U""});
    EXPECT_EQ(ed.cx(), 0);
    ed.do_undo();
    EXPECT_EQ(ed.message(), U"Nothing to undo.");
    for (const char32_t* left : {U"Redo. (2 left)", U"Redo. (1 left)", U"Redo. (0 left)"}) {
        ed.do_redo();
        EXPECT_EQ(ed.message(), left);
    }
    EXPECT_EQ(doc(), Doc{U"abc"});
    EXPECT_EQ(ed.cx(), 3);
    ed.do_redo();
    EXPECT_EQ(ed.message(), U"Nothing to redo.");
}

// Every primitive, undone, gives back exactly the document, spans, breaks and cursor it
// started from; redone, exactly what it made.
TEST_F(DocumentTest, RoundTripOfEveryPrimitiveIsExact) {
    struct Case {
        const char* name;
        int y, x;
        void (Editor::*op)();
    };
    const Case cases[] = {
        {"newline", 1, 2, &Editor::insert_newline},   {"pagebreak mid", 1, 1, &Editor::insert_pagebreak},
        {"pagebreak start", 2, 0, &Editor::insert_pagebreak}, {"pagebreak last", 3, 0, &Editor::insert_pagebreak},
        {"backspace join", 2, 0, &Editor::backspace}, {"backspace", 1, 3, &Editor::backspace},
        {"delete join", 1, 4, &Editor::delete_char},  {"delete", 0, 0, &Editor::delete_char},
        {"delete line", 2, 1, &Editor::delete_line},  {"delete last line", 3, 0, &Editor::delete_line},
    };
    for (const auto& c : cases) {
        set_doc({U"zero", U"bold", U"page", U"end"}, {{}, {{0, 4, 1}}, {{1, 3, 2}}, {}});
        set_pagebreaks(ed, {2});
        at(c.y, c.x);
        const auto lines0 = ed.lines();
        const auto fmt0 = ed.fmt_lines();
        (ed.*c.op)();
        // The state after the edit is kept before undoing, because the redo is compared with it.
        const auto lines1 = ed.lines();
        const auto fmt1 = ed.fmt_lines();
        const auto pbl1 = ed.pagebreak_lines();
        const int cx1 = ed.cx(), cy1 = ed.cy();
        ed.do_undo();
        EXPECT_EQ(ed.lines(), lines0) << c.name;
        EXPECT_EQ(ed.fmt_lines(), fmt0) << c.name;
        EXPECT_EQ(ed.pagebreak_lines(), (std::set<int>{2})) << c.name;
        EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(c.y, c.x)) << c.name;
        ed.do_redo();
        EXPECT_EQ(ed.lines(), lines1) << c.name;
        EXPECT_EQ(ed.fmt_lines(), fmt1) << c.name;
        EXPECT_EQ(ed.pagebreak_lines(), pbl1) << c.name;
        EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(cy1, cx1)) << c.name;
    }
}

TEST_F(DocumentTest, HistoryKeepsTheLast200Changes) {
    // One change more than the limit pushes out the oldest record, so the first 'x' can no longer
    // be undone.
    for (int i = 0; i < 201; ++i) ed.insert_char(U'x');
    int undone = 0;
    // The message ends the loop, so the final call that finds nothing to undo is not counted.
    for (ed.do_undo(); ed.message() != U"Nothing to undo."; ed.do_undo()) ++undone;
    EXPECT_EQ(undone, 200);
    EXPECT_EQ(ed.lines()[0], std::u32string(U"x"));
}

TEST_F(DocumentTest, ANewChangeEmptiesTheRedoHistory) {
    ed.insert_char(U'a');
    ed.insert_char(U'b');
    ed.do_undo();
    // The undone 'b' was made on a document that no longer exists once 'c' is typed, so it must
    // not come back.
    ed.insert_char(U'c');
    ed.do_redo();
    EXPECT_EQ(ed.message(), U"Nothing to redo.");
    EXPECT_EQ(doc(), Doc{U"ac"});
}

TEST_F(DocumentTest, SnapshotsShareLinesInsteadOfCopyingThem) {
    set_doc({U"one", U"two", U"three", U"four"}, {{{0, 3, 1}}});
    const auto before = ed.lines();
    const auto fmt_before = ed.fmt_lines();
    at(1, 0);
    ed.delete_line();  // a whole-document record
    ed.do_undo();
    // Even a record of the whole document must hand back the same handles, for text and for spans.
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_TRUE(ed.lines()[i].same(before[i])) << i;
        EXPECT_TRUE(ed.fmt_lines()[i].same(fmt_before[i])) << i;
    }
    at(2, 0);
    ed.insert_char(U'x');
    EXPECT_TRUE(ed._undo_stack().back().before.block.lines[0].same(before[2]));
    EXPECT_TRUE(ed.lines()[0].same(before[0]));
    EXPECT_TRUE(ed.lines()[3].same(before[3]));
}

TEST_F(DocumentTest, ARecordHoldsOnlyTheLinesTheDocumentDoesNot) {
    set_doc({U"one", U"two words", U"three"});
    at(1, 3);
    ed.insert_newline();
    const Line head = ed.lines()[1], tail = ed.lines()[2];
    // This reference points into the undo stack, so it is used only before the undo below takes
    // the record off.
    const UndoSnapshot& done = ed._undo_stack().back();
    EXPECT_EQ(done.before.block.count, 1);
    EXPECT_EQ(done.before.block.lines, std::vector<Line>{Line(U"two words")});
    // count tells how many lines a side covers even while its own list is empty because the
    // document holds them.
    EXPECT_EQ(done.after.block.count, 2);
    EXPECT_TRUE(done.after.block.lines.empty());

    ed.do_undo();
    // The roles swap on undo: "two words" is back in the document, so the before side is empty and
    // the after side now keeps the two halves.
    const UndoSnapshot& undone = ed._redo_stack().back();
    EXPECT_TRUE(undone.before.block.lines.empty());
    ASSERT_EQ(undone.after.block.lines.size(), 2u);
    EXPECT_TRUE(undone.after.block.lines[0].same(head));
    EXPECT_TRUE(undone.after.block.lines[1].same(tail));

    // Redo puts the same two handles back and leaves the record as it was after the first edit.
    ed.do_redo();
    EXPECT_EQ(doc(), (std::vector<std::u32string>{U"one", U"two", U" words", U"three"}));
    EXPECT_TRUE(ed.lines()[1].same(head));
    EXPECT_TRUE(ed._undo_stack().back().after.block.lines.empty());
    EXPECT_EQ(ed._undo_stack().back().before.block.lines, std::vector<Line>{Line(U"two words")});
}

TEST_F(DocumentTest, UndoOfAJoinRestoresBothLinesSpansAndTheBreak) {
    set_doc({U"ab", U"cd"}, {{{0, 2, 1}}, {{1, 2, 2}}});
    set_pagebreaks(ed, {1});
    at(1, 0);
    // The joined line carries the break, so the undo has to restore the split, each line's own
    // spans and the break together.
    ed.backspace();
    ed.do_undo();
    EXPECT_EQ(doc(), (Doc{U"ab", U"cd"}));
    EXPECT_EQ(spans(0), (Spans{{0, 2, 1}}));
    EXPECT_EQ(spans(1), (Spans{{1, 2, 2}}));
    EXPECT_EQ(ed.pagebreak_lines(), (std::set<int>{1}));
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(1, 0));
    EXPECT_EQ(ed._cur_fmt(), 0);  // the first character of the line is plain
}

TEST_F(DocumentTest, UndoAndRedoMarkModifiedAndSyncTheTypingFormat) {
    set_doc({U"ab"}, {{{0, 2, 2}}});
    at(0, 2);
    ed.insert_char(U'c');
    // Cleared by hand, so that the flag checked below can only have been set by the undo.
    EditorAccess::modified(ed) = false;
    ed.do_undo();
    EXPECT_TRUE(ed.modified());
    EXPECT_EQ(ed._cur_fmt(), 2);
}

TEST_F(DocumentTest, FoldsFollowTheirHeadersThroughUndoAndRedo) {
    set_doc({U"a", U"b", U"# H", U"body", U"# I", U"x"});
    at(1, 0);
    ed.delete_line();  // whole-document record
    at(0, 1);
    ed.insert_newline();  // line-range record
    // After the deletion and the new line the headers are at 2 and 4. Undoing the new line moves
    // them to 1 and 3, and undoing the deletion back to 2 and 4; the two redos pass through the
    // same positions in reverse.
    EditorAccess::_folded_chapters(ed) = {2, 4};  // "# H" and "# I"
    ed.do_undo();
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{1, 3}));
    ed.do_undo();
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{2, 4}));
    ed.do_redo();
    ed.do_redo();
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{2, 4}));
}

TEST_F(DocumentTest, UndoDropsAFoldWhoseLineIsNoLongerAHeader) {
    set_doc({U"H", U"x"});
    ed.insert_char(U'#');
    ed.insert_char(U' ');
    EditorAccess::_folded_chapters(ed) = {0};
    ed.do_undo();
    EXPECT_EQ(ed.lines()[0], std::u32string(U"#H"));
    EXPECT_TRUE(ed._folded_chapters().empty());
}

// Undo and redo patch the screen map for short ranges; the patched map must equal a rebuild.
TEST_F(DocumentTest, UndoAndRedoLeaveTheScreenMapAsARebuildWouldMakeIt) {
    screen.resize(24, 12);
    set_doc({U"alpha beta gamma", U"two", U"three"});
    // A second editor on the same screen gets a copy of the document and builds its map from
    // nothing, so no cached row can leak into the expected value.
    auto rebuilt = [&] {
        Editor fresh(screen, std::nullopt);
        EditorAccess::_doc(fresh) = ed._doc();
        return std::vector<ScreenRow>(fresh._build_screen_map());
    };
    at(0, 8);
    ed.insert_newline();
    // Building here gives the undo a current map to patch; the stale() check then shows that it
    // was patched and not just marked for a rebuild.
    ed._build_screen_map();
    ed.do_undo();
    EXPECT_FALSE(ed._map().stale());
    EXPECT_EQ(std::vector<ScreenRow>(ed._build_screen_map()), rebuilt());
    ed.do_redo();
    EXPECT_EQ(std::vector<ScreenRow>(ed._build_screen_map()), rebuilt());
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(1, 0));
}

// Undo and redo of changes of every size, page breaks included, leave rows and separators as
// a rebuild makes them.
TEST_F(DocumentTest, UndoOfLongAndPageBreakChangesLeavesTheMapAsARebuildWouldMakeIt) {
    auto check = [&](const char* name) {
        // Rows and separators are copied first, because invalidating and building again overwrites
        // the map they come from.
        const std::vector<ScreenRow> patched(ed._build_screen_map());
        const RowPositions seps = ed._map().separator_prefix();
        ed._invalidate_map();
        EXPECT_EQ(ed._build_screen_map(), patched) << name;
        EXPECT_EQ(seps, ed._map().separator_prefix()) << name;
    };
    set_doc({U"a", U"b"});
    set_pagebreaks(ed, {1});
    at(1, 0);
    ed.backspace();
    ed._build_screen_map();
    ed.do_undo();
    check("page break");
    set_doc(std::vector<std::u32string>(30, U"line"));
    set_pagebreaks(ed, {3, 29});
    ed._build_screen_map();
    // Forty longer lines replace thirty, with breaks on the first and last of them, so undo and
    // redo change the line count, the wrapping and the separators at once.
    LineBlock longer{std::vector<Line>(40, Line(U"much longer line")), {}, {0, 39}};
    ed._replace_lines(0, 30, std::move(longer));
    ed._set_cursor(39, 0);
    ed.do_undo();
    check("long undo");
    ed.do_redo();
    check("long redo");
}

// After undo marked the map for a rebuild, the next edits must not patch the stale caches.
TEST_F(DocumentTest, EditsAfterAnUndoThatInvalidatedTheMapKeepItSound) {
    set_doc(std::vector<std::u32string>(30, U"line"));
    ed._build_screen_map();
    at(15, 0);
    // The map is not built inside the loop, so each deletion after the first meets the state the
    // previous undo left. Every round restores 30 lines, which the line count at the end confirms.
    for (int i = 0; i < 40; ++i) {
        ed.delete_line();
        ed.do_undo();
    }
    const std::vector<ScreenRow> patched(ed._build_screen_map());
    ed._invalidate_map();
    EXPECT_EQ(ed._build_screen_map(), patched);
    EXPECT_EQ(ed._map().line_count(), ed._doc().size());
}

}  // namespace
}  // namespace quorbel::test
