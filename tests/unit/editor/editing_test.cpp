/*
 * Runs the editor's editing commands on small documents and checks what they leave behind: text,
 * format spans, page breaks, folded chapters, cursor, message and undo records. A test sets the
 * text first, then breaks and folds, then the cursor, and then calls the command. Breaks, folds
 * and spans are kept by line index, so the tests of splits and joins look below the edit too,
 * where the indexes must move with the text. The last test takes its expected texts from a plain
 * string.
 */
#include "document_fixture.hpp"
#include "support/document_setup.hpp"
#include "support/editor_access.hpp"

namespace quorbel::test {
namespace {

using Spans = SpanList;
using Doc = std::vector<std::u32string>;
const std::u32string FOLDED = U"Chapter is folded \u2014 press ESC # to unfold before editing.";

TEST_F(DocumentTest, TypingIntoAnEmptyDocumentIsOneStepPerCharacter) {
    EditorAccess::message(ed) = U"old";
    for (char32_t ch : std::u32string(U"h\u00E9!")) ed.insert_char(ch);
    EXPECT_EQ(doc(), Doc{U"h\u00E9!"});
    EXPECT_EQ(ed.cx(), 3);
    EXPECT_TRUE(ed.modified());
    EXPECT_EQ(ed.message(), U"");
    // Typed characters are not merged into one record: three keys give three undo steps.
    EXPECT_EQ(ed._undo_stack().size(), 3u);
}

TEST_F(DocumentTest, TypingWithAFormatInsideAndAtTheEdgesOfSpans) {
    set_doc({U"abc"}, {{{0, 3, 1}}});
    at(0, 3);
    EditorAccess::_cur_fmt(ed) = 1;
    ed.insert_char(U'd');  // extends the bold span
    EditorAccess::_cur_fmt(ed) = 2;
    ed.insert_char(U'e');  // touches it, separate span
    at(0, 1);
    ed.insert_char(U'X');  // italic inside bold: overlap
    EXPECT_EQ(doc(), Doc{U"aXbcde"});
    // Bold grows from {0, 3} to {0, 4} with d, then to {0, 5} as X goes in at column 1, which also
    // pushes the span of e from {4, 5} to {5, 6}. At column 1 formats 1 and 2 overlap and read as
    // 3.
    EXPECT_EQ(spans(0), (Spans{{0, 5, 1}, {1, 2, 2}, {5, 6, 2}}));
    EXPECT_EQ(ed._fmt_at(0, 1), 3);
    EXPECT_EQ(ed._cur_fmt(), 2);  // typing keeps the typing format
}

TEST_F(DocumentTest, EnterSplitsTextSpansAndRenumbersBreaksAndFolds) {
    set_doc({U"# A", U"bold text", U"# B", U"x"}, {{}, {{0, 4, 1}, {5, 9, 2}}});
    set_pagebreaks(ed, {1, 3});
    EditorAccess::_folded_chapters(ed) = {2};
    at(1, 2);
    ed.insert_newline();
    EXPECT_EQ(doc(), (Doc{U"# A", U"bo", U"ld text", U"# B", U"x"}));
    // Column 2 cuts the first span into {0, 2} on either side, and {5, 9} loses the two characters
    // left above and becomes {3, 7}. Below the split the break on 3 becomes 4 and the fold on 2
    // becomes 3.
    EXPECT_EQ(spans(1), (Spans{{0, 2, 1}}));
    EXPECT_EQ(spans(2), (Spans{{0, 2, 1}, {3, 7, 2}}));
    EXPECT_EQ(ed.pagebreak_lines(), (std::set<int>{1, 4}));  // the split line keeps its break
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{3}));
    EXPECT_EQ(ed.cy(), 2);
    EXPECT_EQ(ed.cx(), 0);
}

TEST_F(DocumentTest, EnterContinuesAListItem) {
    struct Case {
        std::u32string line;
        int col;
        Doc after;
        int cx;
    };
    // The text left of the cursor decides: "- item", "- " and a bare "-" carry the marker on,
    // while an empty left part, a leading space or "-word" do not. That is why "-word" continues
    // at column 1 but not at column 5.
    const Case cases[] = {
        {U"- item", 6, {U"- item", U"- "}, 2},
        {U"- ", 2, {U"- ", U"- "}, 2},
        {U"-", 1, {U"-", U"- "}, 2},
        {U"-word", 1, {U"-", U"- word"}, 2},
        {U"- item", 0, {U"", U"- item"}, 0},
        {U" - item", 7, {U" - item", U""}, 0},
        {U"-word", 5, {U"-word", U""}, 0},
    };
    for (const auto& c : cases) {
        set_doc({c.line});
        at(0, c.col);
        ed.insert_newline();
        EXPECT_EQ(doc(), c.after) << "col " << c.col;
        EXPECT_EQ(ed.cx(), c.cx);
        EXPECT_EQ(ed._undo_stack().back().after.block.count, 2);
    }
}

TEST_F(DocumentTest, ListPrefixIsPlainAndShiftsTheMovedSpans) {
    set_doc({U"- a bold"}, {{{4, 8, 1}}});
    at(0, 4);
    ed.insert_newline();
    EXPECT_EQ(doc(), (Doc{U"- a ", U"- bold"}));
    // The word bold opens the moved text at column 0, and the two-character marker pushes its span
    // to {2, 6}; the marker itself stays without a format.
    EXPECT_EQ(spans(1), (Spans{{2, 6, 1}}));
}

TEST_F(DocumentTest, PageBreak) {
    struct Case {
        Doc text;
        std::set<int> breaks;
        int y, x;
        Doc after;
        std::set<int> breaks_after;
        int cy;
    };
    const Case cases[] = {
        // at the start of a line: the line itself starts the page
        {{U"a", U"b", U"c"}, {}, 1, 0, {U"a", U"b", U"c"}, {1}, 2},
        {{U"a", U"b", U"c"}, {1}, 1, 0, {U"a", U"b", U"c"}, {1}, 2},  // already a page start
        // at the start of the last line: an empty line is appended for the cursor
        {{U"a", U"b"}, {}, 1, 0, {U"a", U"b", U""}, {1}, 2},
        // at the start of the document: an empty first line
        {{U"a", U"b"}, {}, 0, 0, {U"", U"a", U"b"}, {1}, 1},
        // inside a line: the rest starts the page
        {{U"a", U"b", U"cd", U"e"}, {2, 3}, 2, 1, {U"a", U"b", U"c", U"d", U"e"}, {2, 3, 4}, 3},
    };
    for (const auto& c : cases) {
        set_doc(c.text);
        set_pagebreaks(ed, c.breaks);
        at(c.y, c.x);
        const auto depth = ed._undo_stack().size();
        ed.insert_pagebreak();
        EXPECT_EQ(doc(), c.after);
        EXPECT_EQ(ed.pagebreak_lines(), c.breaks_after);
        EXPECT_EQ(ed.cy(), c.cy);
        EXPECT_EQ(ed.cx(), 0);
        EXPECT_EQ(ed.message(), U"Page break added (ODT only)");
        EXPECT_TRUE(ed.modified());
        EXPECT_EQ(ed._undo_stack().size(), depth + 1);
    }
}

TEST_F(DocumentTest, BackspaceJoiningLinesKeepsSpansAndLosesTheJoinedLinesBreak) {
    set_doc({U"a", U"b", U"bo", U"ld", U"e", U"f", U"# H", U"g"}, {{}, {}, {{0, 2, 1}}, {{0, 2, 1}}});
    set_pagebreaks(ed, {3, 5});
    EditorAccess::_folded_chapters(ed) = {6};
    at(3, 0);
    ed.backspace();
    EXPECT_EQ(ed.lines()[2], std::u32string(U"bold"));
    EXPECT_EQ(spans(2), (Spans{{0, 2, 1}, {2, 4, 1}}));
    EXPECT_EQ(ed.pagebreak_lines(), (std::set<int>{4}));
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{5}));
    EXPECT_EQ(ed.cy(), 2);
    EXPECT_EQ(ed.cx(), 2);
    EXPECT_EQ(ed.lines().size(), ed.fmt_lines().size());
}

TEST_F(DocumentTest, BackspaceWithinALine) {
    struct Case {
        std::u32string line;
        int col;
        std::u32string after;
        int cx;
    };
    // The one-step removal needs the line to be exactly "- " with the cursor behind it: with text
    // after the marker, or the cursor at column 1, a single character goes.
    const Case cases[] = {
        {U"- ", 2, U"", 0},  // an empty list item goes in one step
        {U"- x", 2, U"-x", 1},
        {U"- ", 1, U" ", 0},
        {U"ab\u00E9", 3, U"ab", 2},
    };
    for (const auto& c : cases) {
        set_doc({c.line}, {{{0, static_cast<int>(c.line.size()), 1}}});
        at(0, c.col);
        ed.backspace();
        EXPECT_EQ(ed.lines()[0], c.after);
        EXPECT_EQ(ed.cx(), c.cx);
        // The span covered the whole line and must shrink with it; an emptied line holds no span,
        // not one of zero length.
        const Spans expect = c.after.empty() ? Spans{} : Spans{{0, static_cast<int>(c.after.size()), 1}};
        EXPECT_EQ(spans(0), expect);
    }
}

TEST_F(DocumentTest, DeleteJoinsTheNextLineAndRenumbers) {
    set_doc({U"a", U"b", U"c", U"d", U"e", U"f", U"# H", U"g"});
    set_pagebreaks(ed, {3, 5});
    EditorAccess::_folded_chapters(ed) = {6};
    at(2, 1);
    ed.delete_char();
    EXPECT_EQ(ed.lines()[2], std::u32string(U"cd"));
    EXPECT_EQ(ed.pagebreak_lines(), (std::set<int>{4}));
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{5}));
    EXPECT_EQ(ed.cy(), 2);
    EXPECT_EQ(ed.cx(), 1);
}

TEST_F(DocumentTest, DeleteOnAnEmptyLinePullsTheNextLineUp) {
    set_doc({U"a", U"", U"b"}, {{}, {}, {{0, 1, 2}}});
    set_pagebreaks(ed, {2});
    at(1, 0);
    ed.delete_char();
    EXPECT_EQ(doc(), (Doc{U"a", U"b"}));
    EXPECT_EQ(spans(1), (Spans{{0, 1, 2}}));
    EXPECT_TRUE(ed.pagebreak_lines().empty());
}

TEST_F(DocumentTest, DeleteRemovesTheCharacterUnderTheCursor) {
    set_doc({U"abc"}, {{{1, 2, 1}}});
    at(0, 1);
    ed.delete_char();
    EXPECT_EQ(ed.lines()[0], std::u32string(U"ac"));
    EXPECT_EQ(spans(0), Spans{});
    EXPECT_EQ(ed.cx(), 1);
}

TEST_F(DocumentTest, EditsAtTheEdgesOfTheDocumentChangeNothing) {
    set_doc({U"ab", U"cd"});
    ed.insert_char(U'x');
    ed.do_undo();  // leaves one record to redo
    EditorAccess::message(ed) = U"kept";
    at(0, 0);
    ed.backspace();
    at(1, 2);
    ed.delete_char();
    EXPECT_EQ(doc(), (Doc{U"ab", U"cd"}));
    EXPECT_EQ(ed.message(), U"kept");
    EXPECT_TRUE(ed._undo_stack().empty());
    // A key that changes nothing must leave the redo record in place, or pressing it would cost
    // the user a redo.
    EXPECT_EQ(ed._redo_stack().size(), 1u);
}

TEST_F(DocumentTest, FoldedHeadersRefuseDeleteAndDeleteLine) {
    set_doc({U"a", U"# H", U"body"});
    EditorAccess::_folded_chapters(ed) = {1};
    EditorAccess::modified(ed) = false;
    at(0, 1);
    ed.delete_char();
    EXPECT_EQ(ed.message(), FOLDED);
    at(1, 0);
    EditorAccess::message(ed).clear();
    ed.delete_line();
    EXPECT_EQ(ed.message(), FOLDED);
    EXPECT_EQ(doc(), (Doc{U"a", U"# H", U"body"}));
    EXPECT_FALSE(ed.modified());
    EXPECT_TRUE(ed._undo_stack().empty());
}

TEST_F(DocumentTest, BackspaceJoinsAHeaderOntoAFoldedHeaderAbove) {
    set_doc({U"# A", U"# B", U"c"});
    EditorAccess::_folded_chapters(ed) = {0};
    at(1, 0);
    ed.backspace();
    EXPECT_EQ(doc(), (Doc{U"# A# B", U"c"}));
    // Unlike the Delete above, this join is allowed: the joined line still starts with "# " and
    // keeps index 0, so the fold still sits on a header.
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{0}));
}

TEST_F(DocumentTest, DeleteLine) {
    struct Case {
        Doc text;
        std::set<int> breaks;
        int y;
        Doc after;
        std::set<int> breaks_after;
        int cy;
    };
    // The only line is emptied, not removed, so the document keeps one line. When the last of
    // several goes, the cursor steps up, here from 2 to 1.
    const Case cases[] = {
        {{U"only"}, {0}, 0, {U""}, {}, 0},
        {{U"a", U"b", U"c"}, {1, 2}, 1, {U"a", U"c"}, {1}, 1},  // the next line keeps its own break only
        {{U"a", U"b", U"c"}, {1}, 1, {U"a", U"c"}, {}, 1},       // and inherits none
        {{U"a", U"b", U"c"}, {}, 2, {U"a", U"b"}, {}, 1},
    };
    for (const auto& c : cases) {
        set_doc(c.text, {{{0, 1, 1}}});
        set_pagebreaks(ed, c.breaks);
        at(c.y, 1);
        ed.delete_line();
        EXPECT_EQ(doc(), c.after);
        EXPECT_EQ(ed.pagebreak_lines(), c.breaks_after);
        EXPECT_EQ(ed.cy(), c.cy);
        EXPECT_EQ(ed.cx(), 0);
        EXPECT_EQ(ed.lines().size(), ed.fmt_lines().size());
        EXPECT_EQ(ed._undo_stack().size(), 1u);
    }
}

TEST_F(DocumentTest, LineInsertionsAndRemovalsAboveAFoldMoveIt) {
    set_doc({U"a", U"b", U"c", U"d", U"e", U"# H", U"x"});
    EditorAccess::_folded_chapters(ed) = {5};
    at(1, 1);
    ed.insert_newline();
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{6}));
    ed.delete_line();
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{5}));
    ed.delete_line();
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{4}));
}

// A long paragraph is stored in chunks; typing, deleting, splitting and joining at a chunk
// edge and beside it give the same text as anywhere else, and undo gives the paragraph back.
TEST_F(DocumentTest, EditsOfALongParagraphAtAndBesideChunkEdges) {
    std::u32string text;
    // Each word is six characters long with its space, and its fifth letter runs through the
    // alphabet, so text that is shifted or taken from a nearby word differs.
    for (int i = 0; text.size() < 20'000; ++i) text += U"w\u00E9rd" + std::u32string(1, static_cast<char32_t>(U'a' + i % 26)) + U' ';
    set_doc({U"first", text});
    std::vector<int> cols{0, static_cast<int>(text.size())};
    int edge = 0;
    ed.lines()[1].for_each_stored_piece(0, text.size(), [&](auto p) {
        edge += static_cast<int>(p.size());
        for (const int d : {-1, 0, 1}) cols.push_back(edge + d);
    });
    // Two columns are there from the start and each piece adds three, so more than eight proves at
    // least three pieces and thus two inner edges.
    ASSERT_GT(cols.size(), 8u);
    std::erase_if(cols, [&](int c) { return c < 0 || c > static_cast<int>(text.size()); });
    struct Op {
        const char* what;
        void (Editor::*key)();
        Doc (*expected)(const std::u32string& t, int col);
        int cy, cx;  // where the cursor goes, as an offset from (1, col)
    };
    const Op ops[] = {
        {"backspace", &Editor::backspace,
         [](const std::u32string& t, int c) {
             return c == 0 ? Doc{U"first" + t} : Doc{U"first", std::u32string(t).erase(static_cast<std::size_t>(c - 1), 1)};
         },
         0, -1},
        {"delete", &Editor::delete_char,
         [](const std::u32string& t, int c) { return Doc{U"first", std::u32string(t).erase(static_cast<std::size_t>(c), 1)}; }, 0, 0},
        {"enter", &Editor::insert_newline,
         [](const std::u32string& t, int c) { return Doc{U"first", t.substr(0, static_cast<std::size_t>(c)), t.substr(static_cast<std::size_t>(c))}; },
         1, 0},
    };
    for (const int col : cols) {
        for (const Op& op : ops) {
            at(1, col);
            (ed.*op.key)();
            EXPECT_TRUE(doc() == op.expected(text, col)) << op.what << ' ' << col;
            // Backspace at column 0 lands at the end of "first", which the offsets do not
            // describe, so its cursor is left out.
            if (!(col == 0 && op.cx < 0)) {
                EXPECT_EQ(ed.cy(), 1 + op.cy) << op.what << ' ' << col;
                EXPECT_EQ(ed.cx(), op.cy ? 0 : col + op.cx) << op.what << ' ' << col;
            }
            // The split and join further down leave records behind, so undoing after a key that
            // changed nothing would take back an older step.
            if (doc() != Doc{U"first", text}) ed.do_undo();  // Delete at the very end changes nothing
            ASSERT_TRUE(doc() == (Doc{U"first", text})) << op.what << ' ' << col;
        }
        // A split joined again by Backspace is the paragraph as it was.
        at(1, col);
        ed.insert_newline();
        ed.backspace();
        ASSERT_TRUE(doc() == (Doc{U"first", text})) << col;
        at(1, col);
        // This letter occurs nowhere in the text, so a misplaced insertion cannot look right.
        ed.insert_char(U'\u00E7');
        EXPECT_TRUE(ed.lines()[1] == std::u32string(text).insert(static_cast<std::size_t>(col), 1, U'\u00E7')) << col;
        ed.do_undo();
    }
}

}  // namespace
}  // namespace quorbel::test
