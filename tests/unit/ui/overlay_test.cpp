/*
 * Checks how text is wrapped into rows and how the full-screen viewer scrolls through them. The
 * viewer takes its keys from the queue, redraws as they move the offset, and returns the first key
 * that does not scroll. The screen keeps the last frame, so the tests read title, body and footer
 * after the call, while the offset itself is already back at 0. The body has the screen height
 * less 2 rows, and the offset counts wrapped rows, not source lines, so width and height both
 * decide how far it can go.
 */
#include "core/color_pairs.hpp"
#include "editor/editor.hpp"
#include "core/key_codes.hpp"
#include "support/editor_on_screen.hpp"
#include "ui/word_wrap.hpp"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

using Rows = std::vector<std::u32string>;

TEST(WordWrap, CutsAtSpacesAndKeepsInnerRuns) {
    struct Case {
        const char* what;
        Rows lines;
        int width;
        Rows rows;
    };
    // An empty line keeps its row, but a line of spaces vanishes. At a break, spaces stay only as
    // far as the width allows: of the six in "ab      cd" two fill the row to 4 and the others are
    // dropped, so "cd" starts the next one. A word longer than the width is left whole, so a
    // caller with fixed columns has to cut it when drawing.
    const Case cases[] = {
        {"fits", {U"a bb ccc"}, 10, {U"a bb ccc"}},
        {"breaks before the word that does not fit", {U"aaa bbb ccc"}, 7, {U"aaa bbb", U"ccc"}},
        {"exact fit", {U"aaa bbb"}, 7, {U"aaa bbb"}},
        {"empty line gives an empty row", {U"a", U"", U"b"}, 5, {U"a", U"", U"b"}},
        {"spaces only give no row", {U"   "}, 5, {}},
        {"leading spaces dropped, inner run kept", {U"    one   two"}, 20, {U"one   two"}},
        {"spaces at a break stay while they fit", {U"ab   cd"}, 4, {U"ab  ", U"cd"}},
        {"no row starts with a space", {U"ab      cd"}, 4, {U"ab  ", U"cd"}},
        {"long word stands alone, uncut", {U"a abcdefgh b"}, 4, {U"a", U"abcdefgh", U"b"}},
        {"no-break space and tab do not separate", {U"a\u00A0b\tc d"}, 5, {U"a\u00A0b\tc", U"d"}},
        {"each line wraps on its own", {U"aa bb", U"cc"}, 10, {U"aa bb", U"cc"}},
        {"width 1", {U"a b"}, 1, {U"a", U"b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrap_words(c.lines, c.width), c.rows) << c.what;
}

struct ViewerFixture : test::EditorOnScreen<> {
    using EditorOnScreen::EditorOnScreen;

    // Lines "line 0", "line 1", ... each one wrapped row on 80 columns.
    static Rows numbered(int n) {
        Rows lines;
        for (int i = 0; i < n; ++i) lines.push_back(U"line " + utf8_decode(std::to_string(i)));
        return lines;
    }
    // Queues the keys before opening the viewer, which returns the closing key. The keys must
    // therefore end with one that does not scroll.
    int view(std::string_view keys, const Rows& lines, std::u32string_view title = U"Help") {
        screen.type(keys);
        return ed._overlay_scroll(title, lines);
    }
    std::string footer() const { return screen.row_trimmed(screen.rows() - 1); }
};

// The four footers tell whether rows lie below the visible part, above it, on both sides or on
// neither. They must follow the offset after it is limited, not the key pressed.
const std::string HINT_DOWN = " Press any key to return   \u2193 PgDn scroll down";
const std::string HINT_UP = " Press any key to return   \u2191 PgUp scroll up";
const std::string HINT_BOTH = " Press any key to return   \u2191\u2193 PgUp PgDn scroll";
const std::string NO_HINT = " Press any key to return";

// Closing with "q" shows the frame that was on screen when the last scroll key had been applied.
TEST(OverlayScroll, ScrollLimitsOn80x24) {
    struct Case {
        const char* what;
        std::string keys;
        std::string first_row;  // screen row 1
        std::string footer;
    };
    // With 24 rows the body has 22, so 100 lines give a last offset of 78. Seventy "j" and a Page
    // Down would reach 92 and stop at 78; Page Up from 10 would give -12 and stops at 0.
    const std::string end = "\x1b[F", pgdn = "\x1b[6~", pgup = "\x1b[5~", down = "\x1b[B", up = "\x1b[A";
    const Case cases[] = {
        {"top", "", "  line 0", HINT_DOWN},
        {"End shows the last full page", end, "  line 78", HINT_UP},
        {"Down at the last page stays", end + down + "j" + pgdn, "  line 78", HINT_UP},
        {"Page Down stops at the last top", std::string(70, 'j') + pgdn, "  line 78", HINT_UP},
        {"Page Up from 10 gives 0", std::string(10, 'j') + pgup, "  line 0", HINT_DOWN},
        {"Page Down moves a whole body", pgdn, "  line 22", HINT_BOTH},
        {"Up and k", pgdn + up + "k", "  line 20", HINT_BOTH},
        {"Home", end + "\x1b[H", "  line 0", HINT_DOWN},
        {"Up at the top stays", up + "k" + pgup, "  line 0", HINT_DOWN},
    };
    for (const auto& c : cases) {
        ViewerFixture f;
        EXPECT_EQ(f.view(c.keys + "q", ViewerFixture::numbered(100)), 'q') << c.what;
        EXPECT_EQ(f.screen.row_trimmed(1), c.first_row) << c.what;
        EXPECT_EQ(f.footer(), c.footer) << c.what;
        // The offset is editor state that outlives the call, so it must be cleared on closing, or
        // the next text would open scrolled.
        EXPECT_EQ(f.ed._overlay_top(), 0) << c.what;
    }
}

TEST(OverlayScroll, FrameLayout) {
    ViewerFixture f;
    f.view("\x1b[F\x1b", ViewerFixture::numbered(100), U"Help");
    EXPECT_EQ(f.screen.row(0), " Help" + std::string(75, ' '));
    EXPECT_EQ(f.screen.cell(0, 79).attr, attr_pair(PAIR_BAR));
    EXPECT_EQ(f.screen.row_trimmed(22), "  line 99");
    EXPECT_EQ(f.screen.cell(22, 2).attr, ATTR_NORMAL);
    // Counted in characters, since the arrow of the hint takes several bytes. The footer is padded
    // to the full width, which carries its colour to the last column.
    const std::u32string footer = utf8_decode(f.screen.row(23));
    EXPECT_EQ(footer.size(), 80u);
    EXPECT_EQ(f.screen.cell(23, 79).attr, attr_pair(PAIR_INPUT));
}

TEST(OverlayScroll, ShortAndBoundaryTextsShowNoWrongHint) {
    struct Case {
        int lines;
        std::string keys;
        std::string footer;
        std::string last_body_row;  // screen row 22
    };
    // 22 lines just fill the body, so even End changes nothing. One more line makes the last
    // offset 1, and Page Down then moves by 1 instead of 22. Scroll keys never close the viewer,
    // even when there is nothing to scroll.
    const Case cases[] = {
        {5, "\x1b[A\x1b[Bkj\x1b[5~\x1b[6~\x1b[H\x1b[F", NO_HINT, ""},
        {22, "\x1b[F", NO_HINT, "  line 21"},
        {23, "", HINT_DOWN, "  line 21"},
        {23, "\x1b[B", HINT_UP, "  line 22"},
        {23, "\x1b[6~", HINT_UP, "  line 22"},
    };
    for (const auto& c : cases) {
        ViewerFixture f;
        EXPECT_EQ(f.view(c.keys + "\r", ViewerFixture::numbered(c.lines)), 13) << c.lines << c.keys;
        EXPECT_EQ(f.footer(), c.footer) << c.lines;
        EXPECT_EQ(f.screen.row_trimmed(22), c.last_body_row) << c.lines;
    }
}

TEST(OverlayScroll, ReturnsTheClosingKeyDecodedAndResetsTheOffset) {
    struct Case {
        std::string keys;
        int key;
    };
    // Only lower-case j and k scroll; the capitals close. An escape sequence must be read whole
    // and returned as one key code, or its tail would reach the next reader as typed characters.
    const Case cases[] = {
        {"\x1b", 27}, {"\x1b[D", KEY_LEFT}, {"\x1bOC", KEY_RIGHT}, {"\r", 13},
        {"K", 'K'},   {"J", 'J'},           {"?", '?'},            {"\x1b[3~", KEY_DC},
    };
    for (const auto& c : cases) {
        ViewerFixture f;
        EXPECT_EQ(f.view("\x1b[6~" + c.keys, ViewerFixture::numbered(100)), c.key);
        EXPECT_EQ(f.ed._overlay_top(), 0);
        EXPECT_TRUE(f.all_read()) << "bytes of the closing key left over";
    }
}

// Takes on a new size when the resize code is read, as the terminal does.
struct ResizingScreen : test::CheckedScreen {
    using CheckedScreen::CheckedScreen;
    // The size changes while the viewer waits for a key, so a height or width it took before the
    // read is out of date. It has to measure and wrap again before the next frame.
    int read_byte(int timeout_ms) override {
        const int key = CheckedScreen::read_byte(timeout_ms);
        if (key == KEY_RESIZE) resize(new_rows, new_cols);
        return key;
    }
    // Both must be set before the resize code is read, or the screen shrinks to nothing.
    int new_rows = 0, new_cols = 0;
};

TEST(OverlayScroll, ResizeKeepsTheOffsetAndClampsAtTheNewSize) {
    struct Case {
        const char* what;
        std::string keys;
        int rows, cols;
        std::string first_row, last_row;
    };
    const Case cases[] = {
        {"offset 44 kept: body 48, last top 52", "\x1b[6~\x1b[6~", 50, 80, "  line 44", "  line 91"},
        {"offset 78 clamped: body 58, last top 42", "\x1b[F", 60, 80, "  line 42", "  line 99"},
        {"narrower: from \"line 10\" on, a line takes two rows", "\x1b[6~", 24, 9, "  line", "  26"},
    };
    for (const auto& c : cases) {
        test::EditorOnScreen<ResizingScreen> f;
        auto& [screen, ed] = f;
        screen.new_rows = c.rows;
        screen.new_cols = c.cols;
        screen.type(c.keys);
        screen.push(KEY_RESIZE);
        screen.type("q");
        EXPECT_EQ(ed._overlay_scroll(U"Help", ViewerFixture::numbered(100)), 'q') << c.what;
        EXPECT_EQ(screen.row_trimmed(1), c.first_row) << c.what;
        EXPECT_EQ(screen.row_trimmed(c.rows - 2), c.last_row) << c.what;
    }
}

TEST(OverlayScroll, WrapsToTheScreenWidthLessThree) {
    ViewerFixture f(10, 13);  // text width 10: columns 2..11
    f.view("q", {U"    one  two three", U"", U"averyveryverylongword", U"   "}, U"A title longer than the screen");
    EXPECT_EQ(f.screen.row(0), " A title long");
    EXPECT_EQ(f.screen.row_trimmed(1), "  one  two");
    EXPECT_EQ(f.screen.row_trimmed(2), "  three");
    EXPECT_EQ(f.screen.row_trimmed(3), "");
    // Wrapping leaves the long word whole, so drawing cuts it to the 10 text columns and column 12
    // stays blank. Title and footer are cut at the screen edge instead.
    EXPECT_EQ(f.screen.row(4), "  averyveryv ");
    EXPECT_EQ(f.screen.row_trimmed(5), "");
    EXPECT_EQ(f.footer(), " Press any ke");
}

TEST(OverlayScroll, TinyScreensStillReadKeysAndDrawInside) {
    struct Case {
        int rows, cols;
        std::string row0;
    };
    // With one or two rows there is no body, and with 2 columns the text width would be 2 - 3 =
    // -1. The scroll keys must still be taken as such, so that "x" is the key returned.
    const Case cases[] = {
        {2, 10, " Help"},  // title, then the footer on row 1
        {1, 30, " Press any key to return   \u2191\u2193"},  // the footer over the title
        {1, 1, ""},
        {0, 0, ""},
        {5, 2, " H"},
    };
    for (const auto& c : cases) {
        ViewerFixture f(c.rows, c.cols);
        EXPECT_EQ(f.view("jj\x1b[6~x", ViewerFixture::numbered(10)), 'x');
        EXPECT_EQ(f.screen.stray_writes, 0) << c.rows << "x" << c.cols;
        // A screen of no rows has no row 0 to read.
        if (c.rows > 0) {
            EXPECT_EQ(f.screen.row_trimmed(0), c.row0) << c.rows << "x" << c.cols;
        }
    }
}

}  // namespace
}  // namespace quorbel
