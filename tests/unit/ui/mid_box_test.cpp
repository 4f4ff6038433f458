/*
 * Runs the editor against a test screen to pin down the boxes in the middle of the screen: one
 * asks and returns an answer, one only informs. Keys are queued with screen.type before the call,
 * since the box reads them itself and returns once it has an answer or a closing key. The tests
 * then read back the result, the cells with their attributes, the cursor and whether keys are left
 * over. In these layouts a question box is 6 cells wider than its text and a notice box 4, and
 * neither exceeds the screen width less 4.
 */
#include "core/color_pairs.hpp"
#include "editor/editor.hpp"
#include "support/editor_on_screen.hpp"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

const std::u32string EXIT_QUESTION = U"Unsaved changes. Save before exit? [y/n/c]";
const std::u32string FORMAT_QUESTION = U"Formatting (bold/italic/page breaks) will be lost. Save anyway? [y/n]: ";
// As long as the box around EXIT_QUESTION is wide: 42 characters plus 6. The string is built in a
// loop because the line character takes several bytes in UTF-8, and the fill constructor of
// std::string repeats a single byte.
const std::string RULE_48 = [] {
    std::string r;
    for (int i = 0; i < 48; ++i) r += "\u2500";
    return r;
}();

using BoxFixture = test::EditorOnScreen<>;

TEST(MidPrompt, ExitQuestionLayoutOn80x24) {
    BoxFixture f;
    f.screen.type("y");
    EXPECT_EQ(f.ed._mid_prompt(EXIT_QUESTION, 1, U"ync"), U"y");
    EXPECT_EQ(f.screen.row_trimmed(9), "");
    EXPECT_EQ(f.screen.row_trimmed(10), std::string(16, ' ') + RULE_48);
    // The box starts at column (80 - 48) / 2 = 16 and its first cell is blank, so the text starts
    // at 17. The 21 blanks at the end are 5 inside the box and 16 to its right.
    EXPECT_EQ(f.screen.row(11), std::string(17, ' ') + utf8_encode(EXIT_QUESTION) + std::string(21, ' '));
    EXPECT_EQ(f.screen.row_trimmed(12), std::string(16, ' ') + RULE_48);
    EXPECT_EQ(f.screen.row_trimmed(13), "");
    for (int x = 0; x < 80; ++x) {
        const bool in_box = x >= 16 && x < 64;
        // Column 59 is 16 + 1 + 42, the cell right after the question, where the answer would
        // appear. It alone is reversed, and the cursor must stand on the same cell.
        const Attr want = !in_box ? ATTR_NORMAL : attr_pair(PAIR_INPUT) | (x == 59 ? ATTR_REVERSE : 0);
        ASSERT_EQ(f.screen.cell(11, x).attr, want) << x;
        ASSERT_EQ(f.screen.cell(10, x).attr, in_box ? attr_pair(PAIR_INPUT) : ATTR_NORMAL) << x;
    }
    EXPECT_EQ(f.screen.cursor_y, 11);
    EXPECT_EQ(f.screen.cursor_x, 59);
}

// The box is as wide as the question in cells: wide characters widen it, and its middle row
// ends where its rules end.
TEST(MidPrompt, WideQuestionSizesTheBoxInCells) {
    BoxFixture f;
    const std::u32string q = U"「名前」を上書きしますか? [y/n]:";  // 32 cells: bw 38, bx 21
    f.screen.type("y");
    EXPECT_EQ(f.ed._mid_prompt(q, 1, U"yn"), U"y");
    EXPECT_EQ(f.screen.row(11), std::string(22, ' ') + utf8_encode(q) + std::string(5 + 21, ' '));
    for (int x = 0; x < 80; ++x) {
        const bool in_box = x >= 21 && x < 59;
        ASSERT_EQ(f.screen.cell(10, x).attr, in_box ? attr_pair(PAIR_INPUT) : ATTR_NORMAL) << x;
        // The reverse bit is masked out so that one comparison serves the whole row, including the
        // cursor cell at 21 + 1 + 32 = 54.
        ASSERT_EQ(f.screen.cell(11, x).attr & ~ATTR_REVERSE, in_box ? attr_pair(PAIR_INPUT) : ATTR_NORMAL) << x;
    }
    EXPECT_EQ(f.screen.cursor_x, 54);
    EXPECT_EQ(f.screen.overflowing_writes, 0);
}

// An absent max_chars or allowed means no such limit, which differs from 0 or an empty set: those
// refuse every character. An absent answer means cancelled, while an empty one means Enter on an
// empty line.
struct AnswerCase {
    const char* what;
    std::string keys;
    std::optional<int> max_chars;
    std::optional<std::u32string_view> allowed;
    std::optional<std::u32string> answer;
};

TEST(MidPrompt, AnswersWithinTheLimits) {
    // Reaching max_chars ends the prompt without Enter, so "y" needs no "\r". In the Backspace
    // case "ab" becomes "a", then "ac"; two deletions empty the line, the third does nothing, and
    // "de" remains. Literals are split after some hex escapes because a following c or d would be
    // read as another hex digit.
    const AnswerCase cases[] = {
        {"allowed letter returns at once", "y", 1, U"yn", U"y"},
        {"capital kept as typed", "Y", 1, U"yn", U"Y"},
        {"capital in the allowed set matches lower case", "n", 1, U"YN", U"n"},
        {"other keys are ignored", "x7\t\x01\x15\xC3\xA9\x7f" "n", 1, U"yn", U"n"},
        {"Enter alone is the empty answer", "\r", 1, U"yn", U""},
        {"Ctrl+J is Enter", "\n", 1, U"yn", U""},
        {"ESC cancels", "\x1b", 1, U"yn", std::nullopt},
        {"a cursor key is one ignored key", "\x1b[Dy", 1, U"yn", U"y"},
        {"max 0 takes nothing", "abc\r", 0, std::nullopt, U""},
        {"empty allowed set takes nothing", "abc\r", std::nullopt, U"", U""},
        {"no limits: Backspace and Enter", "ab\x08" "c\x7f\x7f\x7f" "de\r", std::nullopt, std::nullopt, U"de"},
        {"limit of three returns without Enter", "abc", 3, std::nullopt, U"abc"},
    };
    for (const auto& c : cases) {
        BoxFixture f;
        f.screen.type(c.keys);
        EXPECT_EQ(f.ed._mid_prompt(U"Question?", c.max_chars, c.allowed), c.answer) << c.what;
        EXPECT_TRUE(f.all_read()) << c.what;
    }
}

// With EmptyAnswer::refused, Enter on an empty line keeps the question open instead of returning
// empty text. Only an allowed letter or ESC ends it here.
TEST(MidPrompt, UnsavedChangesQuestionWaitsForARealAnswer) {
    for (auto [keys, answer] : {std::pair<std::string, std::optional<std::u32string>>{"\r\r\nc", U"c"},
                                {"\r\x1b[A\rN", U"N"},
                                {"\r\x1b", std::nullopt}}) {
        BoxFixture f;
        f.screen.type(keys);
        EXPECT_EQ(f.ed._mid_prompt(EXIT_QUESTION, 1, U"ync", Editor::EmptyAnswer::refused), answer);
        EXPECT_TRUE(f.all_read());
    }
}

TEST(MidPrompt, AnswerBeyondItsRoomMovesTheCursorToTheLastColumnAtMost) {
    BoxFixture f(24, 80);
    const std::u32string q = U"Name?";  // bw 11, bx 34: room for 4 characters after the question
    // The cursor goes to 34 + 1 + 5 + 6 = 46 although the box ends at column 44 and shows just
    // "abcd". With 60 characters the sum is 100, which is held at column 79.
    f.ed._draw_mid_box(10, 34, 11, q, U"abcdef", 6);
    EXPECT_EQ(f.screen.row(11).substr(34, 11), " Name?abcd ");
    EXPECT_EQ(f.screen.cursor_x, 34 + 1 + 5 + 6);
    f.ed._draw_mid_box(10, 34, 11, q, std::u32string(60, U'x'), 60);
    EXPECT_EQ(f.screen.cursor_x, 79);
    EXPECT_EQ(f.screen.cell(11, 79).attr, attr_pair(PAIR_INPUT) | ATTR_REVERSE);
}

TEST(MidPrompt, LongQuestionIsCutAndStillAnswered) {
    BoxFixture f(24, 60);
    f.screen.type("y");
    EXPECT_EQ(f.ed._mid_prompt(FORMAT_QUESTION, 1, U"yn"), U"y");
    // bw 56, bx 2: the first 54 characters, then the closing blank as cursor cell.
    EXPECT_EQ(f.screen.row(11).substr(2, 56), " " + utf8_encode(FORMAT_QUESTION.substr(0, 54)) + " ");
    EXPECT_EQ(f.screen.cursor_x, 57);
}

TEST(MidNotice, LayoutAndCutting) {
    struct Case {
        std::u32string msg;
        int cols;
        int bx;
        std::u32string middle;
    };
    const std::u32string zoom = U"Zoom not available \u2014 use Ctrl+= in foot";
    const std::u32string page = U"Page breaks are not supported in plain-text formats (.txt / .md / .fountain)";
    // The second message has 76 characters; the box is held to 80 - 4 = 76 cells, and the blanks
    // at both ends leave 74 for text. An empty message still gives a box of 4 cells.
    const Case cases[] = {
        {zoom, 80, 18, U" " + zoom + U"   "},
        {page, 80, 2, U" " + page.substr(0, 74) + U" "},
        {U"", 80, 38, U"    "},
    };
    for (const auto& c : cases) {
        BoxFixture f(24, c.cols);
        f.screen.type("q");
        f.ed._mid_notice(c.msg);
        EXPECT_TRUE(f.all_read());
        // Decoded first, so that an index into the row is a column; in UTF-8 the dash would shift
        // what follows it.
        const std::u32string row = utf8_decode(f.screen.row(11));
        EXPECT_EQ(row.substr(static_cast<std::size_t>(c.bx), c.middle.size()), c.middle);
        EXPECT_EQ(row.substr(0, static_cast<std::size_t>(c.bx)), std::u32string(static_cast<std::size_t>(c.bx), U' '));
        EXPECT_EQ(f.screen.cell(10, c.bx).ch, U'\u2500');
    }
}

TEST(MidNotice, AnyKeyClosesItIncludingAWholeEscapeSequence) {
    for (std::string keys : {"\x1b[D", "\x1b", "\xC3", "\r"}) {
        BoxFixture f;
        f.screen.type(keys);
        f.ed._mid_notice(U"Notice");
        EXPECT_TRUE(f.all_read());
    }
}

TEST(MidBoxes, TinyScreensDrawNothingOutsideAndStillAnswer) {
    // These sizes leave too little room for a box, or no cell at all. The key loop must not depend
    // on anything having been drawn: "x" is still ignored and "y" still answers.
    for (auto [rows, cols] : {std::pair{1, 1}, {2, 10}, {0, 0}, {3, 5}, {24, 3}}) {
        BoxFixture f(rows, cols);
        f.screen.type("xy");
        EXPECT_EQ(f.ed._mid_prompt(EXIT_QUESTION, 1, U"ync"), U"y") << rows << "x" << cols;
        f.screen.type("k");
        f.ed._mid_notice(U"Zoom not available");
        EXPECT_TRUE(f.all_read());
        EXPECT_EQ(f.screen.stray_writes, 0) << rows << "x" << cols;
    }
}

TEST(MidBoxes, TwoRowScreenShowsOnlyTheQuestionCursorOnTheFirstRow) {
    BoxFixture f(2, 10);  // bw 6, by -1, bx 2
    f.screen.type("y");
    f.ed._mid_prompt(EXIT_QUESTION, 1, U"ync");
    // Row 0 would be the middle row of the box (by + 1), yet neither question nor rules are drawn.
    // The cursor cell alone is painted, at 2 + 6 - 1 = 7.
    EXPECT_EQ(f.screen.row(0), std::string(10, ' '));
    EXPECT_EQ(f.screen.row(1), std::string(10, ' '));
    EXPECT_EQ(f.screen.cursor_y, 0);
    EXPECT_EQ(f.screen.cursor_x, 7);  // the closing blank of the box: no room for the answer
    EXPECT_EQ(f.screen.cell(0, 7).attr, attr_pair(PAIR_INPUT) | ATTR_REVERSE);
}

}  // namespace
}  // namespace quorbel
