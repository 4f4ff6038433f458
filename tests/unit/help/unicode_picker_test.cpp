// The Unicode character table screen: filtering, scrolling and what each frame shows.
#include "help/unicode_picker.hpp"

#include "core/color_pairs.hpp"
#include "core/utf8.hpp"
#include "core/key_codes.hpp"
#include "support/checked_screen.hpp"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

// Turns the names into UTF-8 so that they can be compared with plain literals and read in a
// failure message.
std::vector<std::string> names(const std::vector<const UnicodeTableEntry*>& rows) {
    std::vector<std::string> out;
    for (const auto* row : rows) out.push_back(utf8_encode(std::u32string(row->name)));
    return out;
}

TEST(UnicodeFilter, MatchesNamesAndCodesAndShowsEachCodeOnce) {
    using Names = std::vector<std::string>;
    // Filters match any part of a name or code, whatever the case. A code is shown once among the
    // rows that match: "pi" finds the first row for π and drops "pi (math)", yet "math" finds that
    // second row. Repeats must therefore be removed after filtering, not before. The superscripts
    // show that table order is kept.
    const struct {
        std::u32string filter;
        Names expected;
    } cases[] = {
        {U"math", {"pi (math)"}},
        {U"pi", {"pi", "Pi", "pilcrow / paragraph", "reversed pilcrow"}},
        {U"2190", {"left arrow"}},
        {U"misc", {"left arrow (misc)"}},
        {U"superscript",
         {"superscript 2", "superscript 3", "superscript 1", "superscript 0", "superscript 4", "superscript 5",
          "superscript 6", "superscript 7", "superscript 8", "superscript 9"}},
        {U"A GRAVE", {"A grave", "a grave"}},
        {U"nothing like this", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(names(unicode_rows_shown(c.filter)), c.expected) << utf8_encode(c.filter);
}

TEST(UnicodeFilter, CountsWholeListsAndWideFilters) {
    EXPECT_EQ(unicode_rows_shown(U"").size(), 287u);
    // A blank is an ordinary filter character, so this counts the names that contain one.
    EXPECT_EQ(unicode_rows_shown(U" ").size(), 224u);
    const auto by_code = names(unicode_rows_shown(U"00b"));
    EXPECT_EQ(by_code.size(), 15u);
    // Its code is 200B, so the filter is found at the end of a code as well as at the start.
    EXPECT_NE(std::find(by_code.begin(), by_code.end(), "zero-width space"), by_code.end());
}

TEST(UnicodeHint, FollowsTheTerminalKind) {
    EXPECT_EQ(unicode_table_hint("kitty"), U"Kitty opens its own picker with Ctrl+Shift+U");
    EXPECT_EQ(unicode_table_hint("foot"), U"foot: press Ctrl+Shift+U, type the hex code, then Enter");
    EXPECT_EQ(unicode_table_hint("xterm"), U"GTK: press Ctrl+Shift+U, type the hex code, then Enter");
    EXPECT_EQ(unicode_table_hint("none"), U"press Ctrl+Shift+U, type the hex code, then Enter");
    EXPECT_EQ(unicode_table_hint(""), U"press Ctrl+Shift+U, type the hex code, then Enter");
}

class UnicodeTableScreen : public ::testing::Test {
protected:
    // Declared before the view, which is built from it.
    test::CheckedScreen screen{24, 80};
    UnicodeTableView view{screen, unicode_table_hint("none")};

    // Passes on one byte at a time and so suits ASCII text. The results are not checked, and the
    // frame is drawn once after the last character.
    void type(std::string_view text) {
        for (unsigned char c : text) view.handle_key(c);
        view.draw();
    }
    void press(int key) {
        // handle_key returns false when the screen should close, so a key pressed this way has to
        // leave it open.
        EXPECT_TRUE(view.handle_key(key));
        view.draw();
    }
    std::string footer() const { return screen.row_trimmed(screen.rows() - 1); }
};

TEST_F(UnicodeTableScreen, FirstFrameShowsTheTopOfTheWholeList) {
    view.draw();
    EXPECT_EQ(screen.row_trimmed(0), " Unicode character table  —  press Ctrl+Shift+U, type the hex code, then Enter");
    EXPECT_EQ(screen.row_trimmed(1), " Filter: _");
    EXPECT_EQ(screen.row_trimmed(2), "  À  00C0  A grave");
    EXPECT_EQ(screen.row_trimmed(21), "  Ó  00D3  O acute");
    // The list takes rows 2 to 21. The 20 rows are what remains of 24 after title, filter, this
    // empty row and the footer.
    EXPECT_EQ(screen.row_trimmed(22), "");
    EXPECT_EQ(footer(), " Type to filter  ESC/Enter close  ↓ PgDn   287 characters");
    EXPECT_EQ(pair_of(screen.cell(0, 79).attr), PAIR_BAR) << "the title row is filled to the width";
    EXPECT_EQ(pair_of(screen.cell(1, 79).attr), PAIR_INPUT);
    EXPECT_EQ(pair_of(screen.cell(23, 79).attr), PAIR_INPUT);
    EXPECT_EQ(pair_of(screen.cell(2, 2).attr), 0);
    EXPECT_EQ(screen.cursor_y, 1);
    // The text before the filter takes columns 0 to 8, so an empty filter leaves the cursor in
    // column 9.
    EXPECT_EQ(screen.cursor_x, 9);
    EXPECT_EQ(screen.cursor_visibility, 1);
}

TEST_F(UnicodeTableScreen, ScrollKeysMoveTheViewWithinTheList) {
    view.draw();
    press(KEY_END);
    // 287 characters less the 20 rows shown give the last offset, 267. Further scrolling down
    // stays there, and the footer drops the keys that would no longer move the view.
    EXPECT_EQ(view.offset(), 267);
    EXPECT_EQ(footer(), " Type to filter  ESC/Enter close  ↑ PgUp   287 characters");
    EXPECT_EQ(screen.row_trimmed(21), "  ₄  2084  subscript 4");
    press(KEY_NPAGE);
    EXPECT_EQ(view.offset(), 267);
    press(KEY_DOWN);
    EXPECT_EQ(view.offset(), 267);
    press(KEY_PPAGE);
    EXPECT_EQ(view.offset(), 247);
    EXPECT_EQ(footer(), " Type to filter  ESC/Enter close  ↑↓ PgUp PgDn   287 characters");
    press(KEY_UP);
    EXPECT_EQ(view.offset(), 246);
    press(KEY_HOME);
    EXPECT_EQ(view.offset(), 0);
    press(KEY_UP);
    EXPECT_EQ(view.offset(), 0);
    press(KEY_NPAGE);
    EXPECT_EQ(view.offset(), 20);
}

TEST_F(UnicodeTableScreen, TypingAndBackspaceFilterFromTheTop) {
    view.draw();
    // Scrolls away from the top first, so that the offset of 0 after typing shows a reset.
    press(KEY_NPAGE);
    type("pi");
    EXPECT_EQ(view.offset(), 0);
    EXPECT_EQ(screen.row_trimmed(1), " Filter: pi_");
    EXPECT_EQ(screen.cursor_x, 11);
    EXPECT_EQ(screen.row_trimmed(2), "  π  03C0  pi");
    EXPECT_EQ(screen.row_trimmed(5), "  ⁋  204B  reversed pilcrow");
    EXPECT_EQ(screen.row_trimmed(6), "");
    EXPECT_EQ(footer(), " Type to filter  ESC/Enter close   4 matches");
    // Three codes count as Backspace. The first two remove i and p, and the third meets an empty
    // filter and changes nothing.
    press(127);
    EXPECT_EQ(screen.row_trimmed(1), " Filter: p_");
    press(KEY_BACKSPACE);
    press(8);
    EXPECT_EQ(view.filter(), U"");
    EXPECT_EQ(footer(), " Type to filter  ESC/Enter close  ↓ PgDn   287 characters");
}

TEST_F(UnicodeTableScreen, CountsOneMatchAndNoMatches) {
    type("math");
    EXPECT_EQ(footer(), " Type to filter  ESC/Enter close   1 match");
    type("s");
    EXPECT_EQ(screen.row_trimmed(2), "  (no matches)");
    EXPECT_EQ(footer(), " Type to filter  ESC/Enter close   0 matches");
}

TEST_F(UnicodeTableScreen, ShowsInvisibleSpacesAsADot) {
    type("space");
    // The character itself would look like an empty cell, so a dot stands in for it.
    EXPECT_EQ(screen.row_trimmed(2), "  ·  00A0  non-breaking space");
    // The zero-width space takes no cell of its own; its column keeps its width.
    EXPECT_EQ(screen.row_trimmed(3), "  \u200B   200B  zero-width space");
    type(" ");
    EXPECT_EQ(view.filter(), U"space ");
}

TEST_F(UnicodeTableScreen, ClosesOnEscAndEnterOnlyAndIgnoresOtherKeys) {
    // Escape, line feed and carriage return close the screen.
    for (int key : {27, 10, 13}) EXPECT_FALSE(view.handle_key(key)) << key;
    view.draw();
    // Control codes and values beyond ASCII must not end up in the filter, and the keys without a
    // meaning here must not scroll.
    for (int key : {KEY_LEFT, KEY_RIGHT, KEY_DC, KEY_RESIZE, 9, 0, 31, 200, FUNCTION_KEY_CODES[0]}) {
        EXPECT_TRUE(view.handle_key(key)) << key;
        EXPECT_EQ(view.filter(), U"");
        EXPECT_EQ(view.offset(), 0);
    }
}

TEST(UnicodeTableSmallScreen, KeepsOneListRowThatTheFooterMayCover) {
    // Three rows leave no room for a list, but one list row is kept, on the row where the footer
    // is drawn. Down therefore still moves the offset by one.
    test::CheckedScreen screen(3, 30);
    UnicodeTableView view(screen, unicode_table_hint("kitty"));
    view.draw();
    EXPECT_EQ(screen.row(0), " Unicode character table  —  K");
    EXPECT_EQ(screen.row(2), " Type to filter  ESC/Enter clo");
    EXPECT_TRUE(view.handle_key(KEY_DOWN));
    view.draw();
    EXPECT_EQ(view.offset(), 1);
    test::CheckedScreen one(1, 1);
    UnicodeTableView tiny(one, U"");
    tiny.draw();
    // The cursor would stand in column 9 but is held inside the single column there is.
    EXPECT_EQ(one.cursor_x, 0);
}

}  // namespace
}  // namespace quorbel
