/*
 * Draws frames of the editor on an in-memory screen and compares rows, cell attributes and the
 * cursor with expected values. A test that needs them sets the size and the document first, then
 * editor state such as the bars, the selection or the cursor, and calls frame(), which draws and
 * returns the rows without trailing blanks. attr() and screen.row() read the same screen, so they
 * speak of the last frame drawn. Where a title bar is shown, text starts on screen row 1, and one
 * margin column on each side leaves the text two columns narrower than the screen.
 */
#include "frame_fixture.hpp"
#include "support/document_setup.hpp"

#include "core/color_pairs.hpp"
#include "layout/screen_map.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

namespace quorbel::test {
namespace {

const Attr BAR = attr_pair(PAIR_BAR);
// Compared for equality with a cell's whole attribute, so a marker cell that is merely dim, or
// merely coloured, fails as well.
const Attr MARKER = attr_pair(PAIR_MARKER) | ATTR_DIM;

// text padded with spaces to `width` code points, then the battery segment over its end.
std::string status_row(const std::string& text, int width, const std::string& battery = " AC ") {
    // Works on code points, because a character such as │ takes three bytes in UTF-8 but one cell.
    // resize() pads short text and cuts long text alike. The battery then overwrites the end: at
    // width 80 the four characters of " AC " land on columns 76 to 79. The width must be no less
    // than the battery's length, or the subtraction wraps around and replace() throws.
    std::u32string s = utf8_decode(text);
    const std::u32string b = utf8_decode(battery);
    s.resize(static_cast<std::size_t>(width), U' ');
    s.replace(s.size() - b.size(), b.size(), b);
    return utf8_encode(s);
}

TEST_F(FrameTest, FreshStartShowsTitleEmptyRowEndRowAndStatus) {
    const std::vector<std::string> rows = frame();
    EXPECT_EQ(rows[0], " Quorbel 1.0 │ [No Name]  │ zoom 14pt │");
    EXPECT_EQ(rows[1], "");
    // 78 is the 80 columns less the two margins. The label has 6 characters, so the rule has 78 -
    // 6 - 1 = 71, and the marker fills columns 1 to 78.
    EXPECT_EQ(rows[2], marker(78, "End ──"));
    for (int y = 3; y < 23; ++y) EXPECT_EQ(rows[y], "") << y;
    // Read with row(), not from the trimmed rows, because the bar's own last character is a blank.
    EXPECT_EQ(screen.row(23),
              status_row(" Ln 1/1 (100%) │ Col 1 │ 0 words │ Ctrl+Space=help │ [none] │", 80));
    EXPECT_EQ(attr(0, 79), BAR);
    EXPECT_EQ(attr(23, 0), BAR);
    EXPECT_EQ(attr(23, 79), BAR);
    EXPECT_EQ(attr(2, 1), MARKER);
    EXPECT_EQ(attr(2, 78), MARKER);
    EXPECT_EQ(screen.cursor_y, 1);
    EXPECT_EQ(screen.cursor_x, 1);
    EXPECT_EQ(screen.refreshes, 1);
    EXPECT_EQ(screen.stray_writes, 0);
}

// Six rows by twenty columns: with both bars shown, four text rows (1 to 4) and 18 text columns
// remain, few enough to fill with a handful of lines.
class SmallFrameTest : public FrameTest {
protected:
    SmallFrameTest() : FrameTest(6, 20) {}
};

// State 0 shows both bars, 1 the status bar, 2 neither and 3 the title bar. Without the title the
// text moves up to row 0 and the cursor goes with it. Both bars are cut at 20 columns, and the
// battery replaces columns 16 to 19 of the status bar, which is why only the "C" of the column
// field is left.
TEST_F(SmallFrameTest, EachBarStateHasItsRows) {
    const std::string title = " Quorbel 1.0 │ [No N";
    const std::string status = " Ln 1/2 (0%) │ C AC";
    const std::string end = marker(18, "End ──");
    const std::vector<std::string> expected[] = {
        {title, " one", " two", end, "", status},
        {" one", " two", end, "", "", status},
        {" one", " two", end, "", "", ""},
        {title, " one", " two", end, "", ""},
    };
    for (int state = 0; state < 4; ++state) {
        set_doc({U"one", U"two"});
        EditorAccess::_bar_state(ed) = state;
        EXPECT_EQ(frame(), expected[state]) << "bar state " << state;
        EXPECT_EQ(screen.cursor_y, state == 0 || state == 3 ? 1 : 0) << "bar state " << state;
    }
}

TEST_F(SmallFrameTest, PageBreakOnTheLastTextRowIsDrawnWithoutItsLine) {
    set_doc({U"a", U"b", U"c", U"d", U"e"}, {3});
    const std::vector<std::string> rows = frame();
    EXPECT_EQ(rows[3], " c");
    EXPECT_EQ(rows[4], marker(18, "Page Break ──"));
    EXPECT_EQ(attr(4, 1), MARKER);
    EXPECT_EQ(rows[5].substr(0, 7), " Ln 1/5");
}

// Four lines use up rows 1 to 4 exactly. The end marker needs a row of its own and is dropped, not
// drawn over the last line or the status bar.
TEST_F(SmallFrameTest, DocumentEndingOnTheLastTextRowHasNoEndRow) {
    set_doc({U"a", U"b", U"c", U"d"});
    const std::vector<std::string> rows = frame();
    EXPECT_EQ(rows[4], " d");
    EXPECT_EQ(rows[5].substr(0, 7), " Ln 1/4");
}

TEST_F(FrameTest, PageBreakSeparatorStandsAboveTheFirstRowOfItsLineOnly) {
    resize(10, 12);  // ten text columns
    set_doc({U"a", U"abcdefghijklmno"}, {1});
    const std::vector<std::string> rows = frame();
    EXPECT_EQ(rows[1], " a");
    // The label alone has 13 characters, more than the ten columns. What remains is the left
    // margin, the blank that follows the rule, and the first nine characters of the label.
    EXPECT_EQ(rows[2], "  Page Brea");  // no room for the rule
    EXPECT_EQ(rows[3], " abcdefghij");
    EXPECT_EQ(rows[4], " klmno");
    EXPECT_EQ(rows[5], marker(10, "End ──"));
}

TEST_F(FrameTest, FoldedChapterShowsItsHeaderRowWithoutSeparator) {
    set_doc({U"intro", U"# One", U"body", U"# Two", U"more"}, {1, 3});
    EditorAccess::_folded_chapters(ed) = {1};
    // The fold set was written directly, without an editor command, so the row map has to be
    // dropped by hand before the frame is drawn.
    ed._invalidate_map();
    const std::vector<std::string> rows = frame();
    EXPECT_EQ(rows[1], " intro");
    EXPECT_EQ(rows[2], " " + utf8_encode(folded_display_text(U"# One", 78)));
    EXPECT_EQ(rows[3], marker(78, "Page Break ──"));
    EXPECT_EQ(rows[4], " # Two");
    EXPECT_EQ(rows[5], " more");
    EXPECT_EQ(rows[6], marker(78, "End ──"));
}

// Span ends are exclusive. Row 1 holds characters 0 to 7: bold throughout, with italic added on 3,
// 4, 6 and 7. Row 2 starts at character 8, so both spans that end at 10 cover just its first two
// cells.
TEST_F(FrameTest, OverlappingSpansCombineAndAreClippedToEachRow) {
    resize(10, 10);  // eight text columns
    set_doc({U"0123456789ab"});
    set_spans(ed, 0, SpanList{{0, 10, FMT_BOLD}, {3, 5, FMT_ITALIC}, {6, 10, FMT_ITALIC}});
    frame();
    const Attr B = ATTR_BOLD, BI = ATTR_BOLD | ATTR_ITALIC, N = ATTR_NORMAL;
    const Attr row1[] = {B, B, B, BI, BI, B, BI, BI};  // "01234567"
    const Attr row2[] = {BI, BI, N, N};                 // "89ab"
    for (int i = 0; i < 8; ++i) EXPECT_EQ(attr(1, 1 + i), row1[i]) << "column " << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(attr(2, 1 + i), row2[i]) << "column " << 8 + i;
    EXPECT_EQ(attr(1, 9), N);  // the right margin stays blank
    EXPECT_EQ(screen.row(1), " 01234567 ");
}

// The first line starts with "- " and counts as a list item: its continuation is indented by two
// cells and holds 8 characters in place of 10. The second has no blank after the dash, so it wraps
// like plain text.
TEST_F(FrameTest, ListContinuationRowsAreIndentedBehindTwoBlankCells) {
    resize(10, 12);
    set_doc({U"- abcdefghijklmnop", U"-abcdefghijklmnop"});
    const std::vector<std::string> rows = frame();
    EXPECT_EQ(rows[1], " - abcdefgh");
    EXPECT_EQ(rows[2], "   ijklmnop");
    EXPECT_EQ(rows[3], " -abcdefghi");
    EXPECT_EQ(rows[4], " jklmnop");
    EXPECT_EQ(screen.row(2).size(), 12u);  // nothing in the right margin
}

TEST_F(FrameTest, MarkerRowIsCutFromTheRightOnNarrowScreens) {
    resize(6, 10);
    set_doc({U"a", U"b"}, {1});
    const std::vector<std::string> rows = frame();
    EXPECT_EQ(rows[2], "  Page Br");
}

TEST_F(FrameTest, TerminalCursorStandsOnTheTextCursor) {
    set_doc({U"hello", U"world"});
    EditorAccess::cy(ed) = 1;
    EditorAccess::cx(ed) = 3;
    frame();
    EXPECT_EQ(screen.cursor_y, 2);
    EXPECT_EQ(screen.cursor_x, 4);
}

TEST_F(FrameTest, WideCharactersFillTheTextWidthInCellsAndNothingPassesTheEdge) {
    resize(8, 40);  // 38 cells of text: 19 ideographs a row
    std::u32string ideographs;
    // Consecutive code points make each character different, so a row split at the wrong place
    // cannot pass for the right one.
    for (int i = 0; i < 50; ++i) ideographs.push_back(U'\u4E00' + static_cast<char32_t>(i));
    set_doc({ideographs, U"na\u0308ive"});
    EditorAccess::cx(ed) = 50;
    const auto rows = frame();
    EXPECT_EQ(rows[1], " " + utf8_encode(ideographs.substr(0, 19)));
    EXPECT_EQ(rows[2], " " + utf8_encode(ideographs.substr(19, 19)));
    EXPECT_EQ(rows[3], " " + utf8_encode(ideographs.substr(38)));
    EXPECT_EQ(rows[4], " na\u0308ive");
    EXPECT_EQ(screen.cursor_y, 3);
    // Rows 1 and 2 take 19 ideographs each, leaving 12 for row 3. The cursor behind them stands 12
    // * 2 = 24 cells in, plus the margin.
    EXPECT_EQ(screen.cursor_x, 1 + 24);
    EXPECT_EQ(screen.overflowing_writes, 0);
    EXPECT_EQ(screen.stray_writes, 0);
    // The column in the status bar still counts characters.
    EXPECT_NE(rows[7].find("Col 51"), std::string::npos) << rows[7];
}

// A row of one cell cannot hold a wide character: it stays empty rather than spill into the margin.
TEST_F(FrameTest, WideCharacterOnAOneCellRowIsLeftOut) {
    // Three columns less two margins leave a single text cell, while each of these characters
    // needs two.
    resize(6, 3);
    set_doc({U"一二"});
    const auto rows = frame();
    EXPECT_EQ(rows[1], "");
    EXPECT_EQ(rows[2], "");
    EXPECT_EQ(screen.overflowing_writes, 0);
}

// Which cells of text rows 1..6 are reversed, one string a row over the ten text columns
// ('r' reversed, '.' not).
std::vector<std::string> reversed_cells(const MemoryScreen& screen) {
    // The bounds are fixed, so the screen must have at least 7 rows and 11 columns. Margins are
    // not looked at.
    std::vector<std::string> out;
    for (int y = 1; y <= 6; ++y) {
        std::string mask;
        for (int x = 1; x <= 10; ++x) mask += (screen.cell(y, x).attr & ATTR_REVERSE) ? 'r' : '.';
        out.push_back(mask);
    }
    return out;
}

TEST_F(FrameTest, SelectionIsDrawnReversedOverTheSelectedCharactersOnly) {
    resize(10, 12);  // ten text columns
    // Rows: 1 "abc", 2-3 the wrapped line, 4 the empty line, 5 the separator, 6 "qrstu".
    const std::vector<std::u32string> doc = {U"abc", U"defghijklmnop", U"", U"qrstu"};
    const struct {
        std::pair<int, int> anchor, cursor;
        std::vector<std::string> reversed;
    } cases[] = {
        {{0, 1}, {3, 2}, {".rr.......", "rrrrrrrrrr", "rrr.......", "..........", "..........", "rr........"}},
        {{3, 2}, {0, 1}, {".rr.......", "rrrrrrrrrr", "rrr.......", "..........", "..........", "rr........"}},
        // Columns on a continuation row are counted from the row's own offset.
        {{1, 11}, {1, 12}, {"..........", "..........", ".r........", "..........", "..........", ".........."}},
        // The wrap point belongs to the continuation row.
        {{1, 10}, {2, 0}, {"..........", "..........", "rrr.......", "..........", "..........", ".........."}},
        {{1, 4}, {1, 4}, {"..........", "..........", "..........", "..........", "..........", ".........."}},
    };
    for (const auto& c : cases) {
        set_doc(doc, {3});
        EditorAccess::_sel_anchor(ed) = c.anchor;
        EditorAccess::cy(ed) = c.cursor.first;
        EditorAccess::cx(ed) = c.cursor.second;
        const std::vector<std::string> rows = frame();
        EXPECT_EQ(rows[2], " defghijklm");
        EXPECT_EQ(rows[5], "  Page Brea");
        EXPECT_EQ(reversed_cells(screen), c.reversed)
            << "anchor " << c.anchor.first << "," << c.anchor.second << " cursor " << c.cursor.first << ","
            << c.cursor.second;
        EXPECT_EQ(attr(5, 1), MARKER);  // the separator keeps its own look inside a selection
    }
}

// The selection covers characters 5 to 10, so its edges fall inside the bold run (3 to 5) and the
// italic run (8 to 11). Reverse is added to the format there and does not replace it: 5 is bold
// and reversed, 6 and 7 only reversed, 11 italic again without reverse.
TEST_F(FrameTest, SelectionCombinesWithBoldAndItalicInRuns) {
    resize(10, 12);
    set_doc({U"defghijklmnop"});
    set_spans(ed, 0, SpanList{{3, 6, FMT_BOLD}, {8, 12, FMT_ITALIC}});
    EditorAccess::_sel_anchor(ed) = std::pair{0, 5};
    EditorAccess::cx(ed) = 11;
    frame();
    const Attr N = ATTR_NORMAL, B = ATTR_BOLD, I = ATTR_ITALIC, R = ATTR_REVERSE;
    const Attr expected[] = {N, N, N, B, B, B | R, R, R, I | R, I | R,  // "defghijklm"
                             I | R, I, N};                                // "nop"
    // Ten characters a row: index 12 is screen row 2, column 3.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(attr(1 + i / 10, 1 + i % 10), expected[i]) << "column " << i;
}

// Typewriter mode holds the cursor's row at text row 18 counted from 0, which is screen row 19
// below the title. Row 20 is the one text row under it and row 21 is the status bar.
class TypewriterTest : public FrameTest {
protected:
    TypewriterTest() : FrameTest(22, 40) { EditorAccess::_typewriter(ed) = true; }  // 20 text rows, T = 18

    // Each line carries its own index, so a drawn row tells which document line it shows.
    void numbered(int n, std::set<int> pagebreaks = {}) {
        std::vector<std::u32string> text;
        for (int i = 0; i < n; ++i) text.push_back(U"l" + utf8_decode(std::to_string(i)));
        set_doc(text, std::move(pagebreaks));
    }
};

TEST_F(TypewriterTest, OneLineDocumentStandsOnTheTypewriterRow) {
    const std::vector<std::string> rows = frame();
    for (int y = 1; y <= 18; ++y) EXPECT_EQ(rows[y], "") << y;
    EXPECT_EQ(rows[19], "");
    EXPECT_EQ(screen.cursor_y, 19);
    EXPECT_EQ(rows[20], marker(38, "End ──"));
}

TEST_F(TypewriterTest, RowsAboveAreLeftOutWhenTheScrollLagsBehind) {
    numbered(30);
    EditorAccess::cy(ed) = 25;  // scroll_y stays 0, as after a command that drew before scrolling
    const std::vector<std::string> rows = frame();
    EXPECT_EQ(rows[1], " l7");
    EXPECT_EQ(rows[19], " l25");
    EXPECT_EQ(rows[20], " l26");
    EXPECT_EQ(screen.cursor_y, 19);  // on the row drawn, not where the stale scroll would put it
}

TEST_F(TypewriterTest, LeftOutSeparatorKeepsTheCursorRowOnTheTypewriterRow) {
    const struct {
        int pagebreak;
        const char* first_row;
    } cases[] = {
        {8, ""},    // leaving out ends before row 8: its separator is drawn first
        {7, " l7"},  // leaving out ends on row 7's separator: it stays left out
    };
    for (const auto& c : cases) {
        numbered(30, {c.pagebreak});
        EditorAccess::cy(ed) = 25;
        const std::vector<std::string> rows = frame();
        EXPECT_EQ(rows[19], " l25") << "page break before " << c.pagebreak;
        EXPECT_EQ(screen.cursor_y, 19) << "page break before " << c.pagebreak;
        if (c.pagebreak == 8) EXPECT_EQ(rows[1], marker(38, "Page Break ──"));
        else EXPECT_EQ(rows[1], c.first_row);
    }
}

TEST_F(TypewriterTest, ScrolledIntoViewTheCursorRowAndTerminalCursorAgree) {
    numbered(30, {7, 20});
    // Covers the first and last line, the lines right below a separator (7 and 20) and their
    // neighbours, where an uncounted separator row would shift the text by one.
    for (int line : {0, 5, 7, 8, 19, 20, 29}) {
        EditorAccess::cy(ed) = line;
        ed._ensure_cursor_visible();
        const std::vector<std::string> rows = frame();
        EXPECT_EQ(rows[19], " l" + std::to_string(line)) << line;
        EXPECT_EQ(screen.cursor_y, 19) << line;
    }
}

TEST_F(FrameTest, TinyScreensDrawInsideTheGridInEveryState) {
    const struct {
        int rows, cols;
    } sizes[] = {{1, 1}, {1, 10}, {2, 1}, {2, 10}, {3, 2}, {3, 10}, {0, 10}, {5, 0}, {0, 0}};
    for (const auto& s : sizes)
        for (int state = 0; state < 4; ++state)
            for (bool typewriter : {false, true}) {
                resize(s.rows, s.cols);
                set_doc({U"hello world", U"- a list item", U"# Chapter"}, {1, 2});
                EditorAccess::_bar_state(ed) = state;
                EditorAccess::_typewriter(ed) = typewriter;
                EditorAccess::cy(ed) = 1;
                ed._ensure_cursor_visible();
                // Reset right before the draw, so the check counts this frame alone and a failure
                // at one size does not repeat at the next.
                screen.stray_writes = 0;
                frame();
                EXPECT_EQ(screen.stray_writes, 0) << s.rows << "x" << s.cols << " state " << state;
            }
}

TEST_F(FrameTest, OneByOneScreenShowsTheStatusBarsFirstCell) {
    resize(1, 1);
    frame();
    EXPECT_EQ(screen.row(0), " ");
    // The blank would also match an undrawn cell; the attribute shows that a bar reached it.
    EXPECT_EQ(attr(0, 0), BAR);
}

TEST_F(FrameTest, ThreeByTenScreenShowsOneTextRowBetweenTheBars) {
    resize(3, 10);
    set_doc({U"hello world"});
    const std::vector<std::string> rows = frame();
    EXPECT_EQ(rows[0], " Quorbel 1");
    // Eight text columns could hold "hello wo", but the line wraps at the blank between the words.
    EXPECT_EQ(rows[1], " hello");
    EXPECT_EQ(screen.row(2), " Ln 1/ AC ");
    EXPECT_EQ(screen.cursor_y, 1);
    EXPECT_EQ(screen.cursor_x, 1);
}

}  // namespace
}  // namespace quorbel::test
