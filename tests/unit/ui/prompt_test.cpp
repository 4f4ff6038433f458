/*
 * Tests the one-line prompt at the bottom of the screen in two ways: through the whole key loop,
 * with queued bytes and the returned text, and by drawing the bar directly with a given text and
 * cursor position. The loop turns bytes into characters, moves and edits at the cursor, and
 * redraws before it waits for more. Enter returns the line, even an empty one, and ESC returns
 * nothing. Bytes of an unfinished character belong to the editor rather than to one call, so
 * consecutive prompts on the same fixture are not independent.
 */
#include "core/color_pairs.hpp"
#include "editor/editor.hpp"
#include "support/editor_on_screen.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

// Keeps the bottom row as it stood before each blocking key read.
struct RecordingScreen : test::CheckedScreen {
    using CheckedScreen::CheckedScreen;
    // A negative timeout marks a read that waits without limit, so the row recorded is what the
    // user sees while the prompt is idle. Reads with a time limit are left out, as they would add
    // extra entries. The row check keeps screens without rows from being indexed at -1.
    int read_byte(int timeout_ms) override {
        if (timeout_ms < 0 && rows() > 0) bottom_rows.push_back(row_trimmed(rows() - 1));
        return CheckedScreen::read_byte(timeout_ms);
    }
    std::vector<std::string> bottom_rows;
};

struct PromptFixture : test::EditorOnScreen<RecordingScreen> {
    using EditorOnScreen::EditorOnScreen;

    std::optional<std::u32string> prompt(std::string_view keys, std::u32string_view prefill = U"",
                                         std::u32string_view label = U"Find: ") {
        screen.type(keys);
        return ed._prompt(label, prefill);
    }
};

struct EditCase {
    const char* what;
    std::u32string prefill;
    std::string keys;
    std::optional<std::u32string> result;
};

TEST(Prompt, EditsTheLineAndReturnsOnEnterOrNothingOnEsc) {
    // An untouched prefill goes as a whole on the first Backspace. Typing, Left or Home ends that
    // state, while Right at the end does not. In "Left, Backspace, type" the cursor goes from 3 to
    // 2, "b" is removed, and X lands at 1, giving "aXc". In "End forms" the line grows as Xabc,
    // XabcY, ZXabcY, ZXabcY1, 2ZXabcY1, 2ZXabcY13. An ASCII byte neither completes nor discards a
    // pending character, so C3 A A9 gives "A" and then the accented letter.
    const EditCase cases[] = {
        {"Enter at once returns the prefill", U"abc", "\r", U"abc"},
        {"Ctrl+J ends the line too", U"abc", "\n", U"abc"},
        {"first Backspace clears a prefill", U"abc", "\x7fx\r", U"x"},
        {"typing appends to a prefill", U"abc", "d\r", U"abcd"},
        {"after typing, Backspace removes one", U"abc", "d\x7f\r", U"abc"},
        {"Left, Backspace, type", U"abc", "\x1b[D\x7fX\r", U"aXc"},
        {"SS3 Left", U"abc", "\x1bOD\x1bOD!\r", U"a!bc"},
        {"Right at the end keeps the prefill", U"abc", "\x1b[C\x7f\r", U""},
        {"Left at the start keeps the flag clear", U"abc", "\x1b[H\x1b[D\x7f\r", U"abc"},
        {"Home clears the flag", U"abc", "\x1b[H\x7fX\r", U"Xabc"},
        {"Home as SS3", U"abc", "\x1bOHX\r", U"Xabc"},
        {"Home as [1~", U"abc", "\x1b[1~X\r", U"Xabc"},
        {"End forms", U"abc", "\x1b[HX\x1b[FY\x1b[HZ\x1bOF1\x1b[H2\x1b[4~3\r", U"2ZXabcY13"},
        {"empty prefill is no prefill", U"", "ab\x7f\r", U"a"},
        {"Ctrl+H is Backspace", U"", "ab\x08\r", U"a"},
        {"Backspace at the start does nothing", U"", "\x7f\x7f" "a\r", U"a"},
        {"Enter on an empty line returns empty text", U"", "\r", U""},
        {"ESC cancels a non-empty line", U"abc", "x\x1b", std::nullopt},
        {"Delete, Up, Down, PgUp change nothing", U"abc", "\x1b[3~\x1b[A\x1b[B\x1b[5~\x1b[D\x7f\r", U"ac"},
        {"Tab and Ctrl+U are ignored, ~ is typed", U"", "a\t\x15~\r", U"a~"},
        {"CSI-u printable is typed", U"", "\x1b[97u\r", U"a"},
        {"CSI-u ESC cancels", U"abc", "\x1b[27u", std::nullopt},
        {"two-byte character", U"", "\xC3\xA9\r", U"\u00E9"},
        {"a character counts as one step of the cursor", U"", "\xC3\xA9\x1b[Dx\r", U"x\u00E9"},
        {"three-byte character", U"", "a\xE2\x82\xAC" "b\r", U"a\u20ACb"},
        {"ASCII typed inside a pending character goes first", U"", "\xC3" "A\xA9\r", U"A\u00E9"},
        {"stray bytes are dropped", U"", "\xFF\xFF\xFF\xFF\xFF\xFF\xC3\xA9\r", U"\u00E9"},
        {"a stray byte does not take the character after it", U"", "\xFF\xC3\xA9\r", U"\u00E9"},
        {"a lone continuation byte is dropped", U"", "\x80\xE2\x82\xAC\r", U"\u20AC"},
        {"an unfinished character gives way to a new lead", U"", "\xE2\x82\xC3\xA9\r", U"\u00E9"},
        {"overlong and surrogate forms never decode", U"", "\xC0\xAF\xED\xA0\x80" "a\r", U"a"},
        {"four-byte character", U"", "\xF0\x9F\x98\x80\r", U"\U0001F600"},
    };
    for (const auto& c : cases) {
        PromptFixture f;
        EXPECT_EQ(f.prompt(c.keys, c.prefill), c.result) << c.what;
        EXPECT_TRUE(f.all_read()) << c.what;
    }
}

TEST(Prompt, EscCancelsAndLeavesAnAltLetterForTheMainLoop) {
    PromptFixture f;
    EXPECT_EQ(f.prompt("ab\x1bx"), std::nullopt);
    // ESC followed by a letter other than a sequence opener ends the prompt at once, and the
    // letter stays queued for whoever reads next.
    EXPECT_EQ(f.ed._read_key(), 'x');
}

TEST(Prompt, UnfinishedCharacterCarriesIntoTheNextPrompt) {
    PromptFixture f;
    // The lone lead byte adds nothing to the line, so Enter returns empty text, yet the byte is
    // kept. The continuation byte typed into the second prompt completes it.
    EXPECT_EQ(f.prompt("\xC3\r"), U"");
    EXPECT_EQ(f.prompt("\xA9\r"), U"\u00E9");
}

TEST(Prompt, MultiByteCharacterAppearsOnlyWhenComplete) {
    PromptFixture f;
    EXPECT_EQ(f.prompt("\xE2\x82\xAC\r"), U"\u20AC");
    // There is one entry per blocking read: before each of the three bytes and before Enter. The
    // first three are equal because a partial character must not show as a replacement sign.
    const std::vector<std::string> want = {" Find:", " Find:", " Find:", " Find: \u20AC"};
    EXPECT_EQ(f.screen.bottom_rows, want);
    EXPECT_EQ(f.screen.cursor_x, 8);
}

TEST(Prompt, LeavesTheCursorVisibleAndTheMessageAlone) {
    PromptFixture f;
    f.screen.cursor_visibility = 0;
    // Set directly so the prompt has a message it could overwrite; drawing the bar must not go
    // through the message text.
    EditorAccess::message(f.ed) = U"Saved.";
    f.prompt("x\r");
    EXPECT_EQ(f.screen.cursor_visibility, 1);
    EXPECT_EQ(f.ed.message(), U"Saved.");
}

TEST(PromptBar, DrawsLabelTextAndCursorCellOnTheBottomRow) {
    PromptFixture f;
    f.ed._draw_prompt_bar(U"Find: ", U"", 0);
    EXPECT_EQ(f.screen.row(23), " Find: " + std::string(73, ' '));
    for (int x = 0; x < 80; ++x) {
        // The bar is painted across the whole row, not just under its text. The cursor cell is at
        // 1 + 6 = 7: a leading blank, then the label.
        const Attr want = attr_pair(PAIR_INPUT) | (x == 7 ? ATTR_REVERSE : 0);
        ASSERT_EQ(f.screen.cell(23, x).attr, want) << x;
    }
    EXPECT_EQ(f.screen.cursor_y, 23);
    EXPECT_EQ(f.screen.cursor_x, 7);
    EXPECT_EQ(f.screen.row_trimmed(22), "");
}

TEST(PromptBar, LongTextIsCutAndTheCursorCellStopsAtTheLastColumn) {
    PromptFixture f;
    std::u32string text;
    for (int i = 0; i < 90; ++i) text.push_back(U'a' + i % 26);
    // The label and its blank take 7 cells, leaving 73 for text. Position 72 falls exactly on
    // column 79; every later one is held there.
    for (std::size_t pos = 72; pos <= 90; ++pos) {
        f.ed._draw_prompt_bar(U"Find: ", text, pos);
        EXPECT_EQ(f.screen.row(23), " Find: " + utf8_encode(text.substr(0, 73))) << pos;
        EXPECT_EQ(f.screen.cursor_x, 79) << pos;
        // The text does not scroll along, so the reversed cell keeps the character drawn there,
        // text[72], rather than the one at pos.
        EXPECT_EQ(f.screen.cell(23, 79).ch, text[72]);
        EXPECT_EQ(f.screen.cell(23, 79).attr, attr_pair(PAIR_INPUT) | ATTR_REVERSE);
    }
}

TEST(PromptBar, LongLabelPinsTheCursorToTheLastColumn) {
    PromptFixture f(5, 10);
    // Blank and label fill columns 0 to 8, so the cursor gets the last cell and no room is left
    // for text.
    f.ed._draw_prompt_bar(U"12345678", U"", 0);  // cols - 2 characters
    EXPECT_EQ(f.screen.cursor_x, 9);
    f.ed._draw_prompt_bar(U"123456789abc", U"xy", 1);
    EXPECT_EQ(f.screen.row(4), " 123456789");
    EXPECT_EQ(f.screen.cursor_x, 9);
}

// Wide characters take two cells and combining marks none; the cursor stands on the cell after
// what stands before it, and a wide character that would cross the edge is left out.
TEST(PromptBar, PlacesTextAndCursorInDisplayCells) {
    const struct {
        int cols;
        std::u32string value;
        std::size_t pos;
        std::string row;
        int cursor_x;
        std::string under;
    } cases[] = {
        {20, U"漢字x", 2, " Find: 漢字x", 11, "x"},
        {20, U"漢字x", 1, " Find: 漢字x", 9, "字"},
        {20, U"cafe\u0301!", 5, " Find: cafe\u0301!", 11, "!"},
        {20, U"cafe\u0301!", 3, " Find: cafe\u0301!", 10, "e\u0301"},
        {14, U"一二三四", 4, " Find: 一二三", 13, " "},
        {14, U"一二三四", 3, " Find: 一二三", 13, " "},
        {14, U"一二三四", 2, " Find: 一二三", 11, "三"},
    };
    for (const auto& c : cases) {
        PromptFixture f(3, c.cols);
        f.ed._draw_prompt_bar(U"Find: ", c.value, c.pos);
        EXPECT_EQ(f.screen.row_trimmed(2), c.row) << c.cols << " " << c.pos;
        EXPECT_EQ(f.screen.cursor_x, c.cursor_x) << c.cols << " " << c.pos;
        const auto& cell = f.screen.cell(2, c.cursor_x);
        // Combining marks are stored apart from the character of the cell, so both are joined to
        // compare what the user sees there.
        EXPECT_EQ(utf8_encode(std::u32string(1, cell.ch) + f.screen.marks(2, c.cursor_x)), c.under) << c.cols << " " << c.pos;
        EXPECT_TRUE(cell.attr & ATTR_REVERSE);
        EXPECT_EQ(f.screen.overflowing_writes, 0);
    }
}

TEST(PromptBar, TinyScreensDrawOnlyInsideTheGrid) {
    for (auto [rows, cols] : {std::pair{1, 1}, {2, 10}, {0, 10}, {3, 0}}) {
        PromptFixture f(rows, cols);
        // Editing works on the text and not on the cells: Left moves from 2 to 1 and Backspace
        // removes "a", whatever could be drawn.
        EXPECT_EQ(f.prompt("ab\x1b[D\x7f\r"), U"b") << rows << "x" << cols;
        EXPECT_EQ(f.screen.stray_writes, 0) << rows << "x" << cols;
    }
    PromptFixture one(1, 1);
    one.ed._draw_prompt_bar(U"Find: ", U"", 0);
    // A single cell holds just the leading blank of the bar, and the cursor is held to that same
    // cell.
    EXPECT_EQ(one.screen.row(0), " ");
    EXPECT_EQ(one.screen.cell(0, 0).attr, attr_pair(PAIR_INPUT) | ATTR_REVERSE);
}

}  // namespace
}  // namespace quorbel
