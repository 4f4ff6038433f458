// The reference screens as the user meets them: what each shows and where its closing key leads.
#include "core/utf8.hpp"
#include "editor/editor.hpp"
#include "fonts/console_font_ctrl.hpp"
#include "fonts/font_ctrl.hpp"
#include "core/key_codes.hpp"
#include "support/editor_on_screen.hpp"
#include "support/font_fakes.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

const std::string HELP_TITLE =
    " Quorbel help   Ctrl+Space = this screen   ESC = command mode   ↑↓ PgUp PgDn to scroll";
const std::string ABOUT_TITLE = " About Quorbel (↑↓ PgUp PgDn to scroll   T = Tutorial)";
const std::string TUTORIAL_TITLE = " Quorbel Tutorial (↑↓ PgUp PgDn to scroll)";
const std::string TABLE_TITLE = " Unicode character table  —  press Ctrl+Shift+U, type the hex code, then Enter";

// The title row as far as it fits on the screen.
std::string title_cut(const std::string& title, int width) {
    // Cuts by code points, because a byte count would be too large for the arrows and the dash and
    // could split one of them. A title shorter than the width comes back whole.
    return utf8_encode(utf8_decode(title).substr(0, static_cast<std::size_t>(width)));
}

// An editor on a screen of 24 rows and 100 columns. The help and action keys are set here because
// the help title and several help rows spell out their names.
struct Screens : test::EditorOnScreen<> {
    Screens() : test::EditorOnScreen<>(24, 100) {
        EditorAccess::_key_help(ed) = KEY_CTRL_SPACE;
        EditorAccess::_key_action(ed) = 27;
    }
    std::string title() const { return screen.row_trimmed(0); }
};

TEST(HelpScreen, ShowsTheKeyReferenceInTheViewer) {
    Screens f;
    // Keys are typed before the screen opens, since do_help returns after a closing key has been
    // read. all_read then tells whether any key was left over.
    f.screen.type("x");
    f.ed.do_help();
    EXPECT_TRUE(f.all_read());
    EXPECT_EQ(f.title(), HELP_TITLE);
    EXPECT_EQ(f.screen.row_trimmed(1), "");
    EXPECT_EQ(f.screen.row_trimmed(2), "  THIS HELP SCREEN ──────────────────────────────────────────");
    // The body starts on screen row 1, so this is help row 2 counted from 0.
    EXPECT_EQ(f.screen.row_trimmed(3), "  ►                   Open/close help screen   Ctrl+Space");
    EXPECT_EQ(f.screen.row_trimmed(7), "  ►                                   Cancel   ESC again");
    EXPECT_EQ(f.ed._overlay_top(), 0);
}

TEST(HelpScreen, ShowsRebindingsOfTheHelpAndActionKeys) {
    Screens f;
    // The first function key code is shown as F1. Both keys change, so a name fixed in the title
    // or in the rows would be noticed.
    EditorAccess::_key_help(f.ed) = FUNCTION_KEY_CODES[0];
    EditorAccess::_key_action(f.ed) = KEY_CTRL_SPACE;
    f.screen.type("x");
    f.ed.do_help();
    EXPECT_EQ(f.title(), " Quorbel help   F1 = this screen   Ctrl+Space = command mode   ↑↓ PgUp PgDn to scroll");
    EXPECT_EQ(f.screen.row_trimmed(3), "  ►                   Open/close help screen   F1");
    EXPECT_EQ(f.screen.row_trimmed(6), "  ►                       Enter command mode   Ctrl+Space");
}

TEST(HelpScreen, ScrollsToTheShortcutsWithoutClosing) {
    Screens f;
    // The sequence has to be read as one key. If its first byte were taken for ESC, help would
    // close and leave the rest unread.
    f.screen.type("\x1b[F");  // End
    f.screen.type("x");
    f.ed.do_help();
    EXPECT_TRUE(f.all_read());
    // Help has 91 rows and the body shows 22, so End puts rows 69 to 90, counted from 0, on screen
    // rows 1 to 22. Row 89 is the last shortcut and row 90 is empty.
    EXPECT_EQ(f.screen.row_trimmed(21), "  ►             Mark/unmark selection anchor   Ctrl L");
    EXPECT_EQ(f.screen.row_trimmed(22), "");
}

// Each case opens help, presses the keys, and names the screen left on display: the last one opened.
struct ChainCase {
    const char* what;
    // Has to end with a key that closes the last screen opened, with nothing after it, or all_read
    // fails.
    std::string keys;
    std::string last_title;
};

TEST(HelpScreen, ClosingKeysLeadOnToTheOtherScreens) {
    // In "?Tq", ? replaces help with about, T replaces about with the tutorial and q closes that.
    // The case "?tT" shows that T has no such meaning inside the tutorial.
    const ChainCase cases[] = {
        {"? opens about", "?q", ABOUT_TITLE},
        {"? then T opens the tutorial", "?Tq", TUTORIAL_TITLE},
        {"? then t opens the tutorial, whose T only closes it", "?tT", TUTORIAL_TITLE},
        {"about scrolls with j and k", "?jkq", ABOUT_TITLE},
        {"u opens the Unicode table", "u\r", TABLE_TITLE},
        {"U opens the Unicode table", "U\x1b", TABLE_TITLE},
        {"T only closes help", "T", HELP_TITLE},
        {"Enter only closes help", "\r", HELP_TITLE},
        {"ESC only closes help", "\x1b", HELP_TITLE},
        {"K closes help", "K", HELP_TITLE},
    };
    for (const auto& c : cases) {
        // A new editor for each case keeps keys and scroll positions from carrying over.
        Screens f;
        f.screen.type(c.keys);
        f.ed.do_help();
        EXPECT_TRUE(f.all_read()) << c.what;
        EXPECT_EQ(f.title(), title_cut(c.last_title, 100)) << c.what;
    }
}

// kitty has a character picker of its own, so help leaves the table to it.
TEST(HelpScreen, LeavesTheTableToKittyButOffersItElsewhere) {
    using Vars = std::map<std::string, std::string>;
    const struct {
        const char* what;
        std::optional<Vars> env;  // none: the Linux console
        bool opens_table;
        // Not compared when the table stays closed, as the title is then still that of help.
        std::string hint;
    } cases[] = {
        {"kitty", Vars{{"KITTY_WINDOW_ID", "1"}}, false, ""},
        {"foot", Vars{{"FOOT_VERSION", "1.16"}}, true, "foot: press Ctrl+Shift+U, type the hex code, then Enter"},
        {"xterm", Vars{{"TERM", "xterm"}}, true, "GTK: press Ctrl+Shift+U, type the hex code, then Enter"},
        {"none", Vars{{"TERM", "dumb"}}, true, "press Ctrl+Shift+U, type the hex code, then Enter"},
        {"console", std::nullopt, true, "press Ctrl+Shift+U, type the hex code, then Enter"},
    };
    for (const auto& c : cases) {
        // Declared before the fixture, so it is destroyed after the editor that holds the font
        // controller.
        test::FakeFontSystem fake(c.env.value_or(Vars{}));
        const FontSystem sys = fake.get();
        Screens f;
        if (c.env)
            EditorAccess::font_zoom(f.ed) = std::make_unique<FontCtrl>(sys);
        else
            EditorAccess::font_zoom(f.ed) = std::make_unique<ConsoleFontCtrl>(EditorAccess::_settings(f.ed), sys);
        // Where the table opens, u leaves help and ESC closes the table, so both keys are read.
        // Under kitty u just closes help and ESC stays unread, which is why all_read is expected
        // to be false there.
        f.screen.type("u\x1b");
        f.ed.do_help();
        EXPECT_EQ(f.all_read(), c.opens_table) << c.what;
        EXPECT_EQ(f.title(), c.opens_table ? " Unicode character table  —  " + c.hint : HELP_TITLE) << c.what;
    }
}

TEST(UnicodeTableCommand, ShowsKittysOwnPickerAsTheHint) {
    test::FakeFontSystem fake(std::map<std::string, std::string>{{"TERM", "xterm-kitty"}});
    const FontSystem sys = fake.get();
    Screens f;
    EditorAccess::font_zoom(f.ed) = std::make_unique<FontCtrl>(sys);
    f.screen.type("\r");
    // Opened directly, the table appears under kitty too, with a hint that points to the
    // terminal's own picker.
    f.ed.do_unicode_picker();
    EXPECT_EQ(f.title(), " Unicode character table  —  Kitty opens its own picker with Ctrl+Shift+U");
}

TEST(UnicodeTableCommand, OnTheConsoleGivesTheGeneralHint) {
    Screens f;
    EditorAccess::font_zoom(f.ed) = std::make_unique<ConsoleFontCtrl>(EditorAccess::_settings(f.ed));
    f.screen.type("\r");
    f.ed.do_unicode_picker();
    EXPECT_EQ(f.title(), TABLE_TITLE);
}

TEST(AboutScreen, ClosesOnAnyKeyButTheTutorialKeys) {
    // Capital K and J close the screen, while small j and k scroll it. T and t are left out
    // because they lead on to the tutorial.
    for (std::string key : {"\x1b", "\r", " ", "q", "?", "K", "J"}) {
        Screens f;
        f.screen.type(key);
        f.ed.do_about();
        EXPECT_TRUE(f.all_read()) << key;
        EXPECT_EQ(f.title(), ABOUT_TITLE) << key;
    }
}

TEST(AboutScreen, ShowsItsTextWrappedToTheWindow) {
    Screens f;
    f.screen.type("q");
    f.ed.do_about();
    EXPECT_EQ(f.screen.row_trimmed(2), "  ──── Press T for Tutorial");
    EXPECT_EQ(f.screen.row_trimmed(4), "  ──── Quorbel (\"Look at all the things it doesn't do!\")");
}

TEST(TutorialScreen, FillsOneRowAnEntryOnAWideWindow) {
    Screens f;
    f.screen.type("\x1b[F" "q");
    f.ed.do_tutorial();
    EXPECT_TRUE(f.all_read());
    // 22 body rows: the last one is the tutorial's final empty entry, row 388.
    EXPECT_EQ(f.screen.row_trimmed(20), "  End of tutorial. Press any key to return.");
    // With one row for each of the 388 entries, End shows entries 367 to 388 on rows 1 to 22. The
    // closing text is entry 386 and so stands on row 20.
    EXPECT_EQ(f.screen.row_trimmed(22), "");
    EXPECT_EQ(f.ed._overlay_top(), 0);
}

TEST(TutorialScreen, StartsAtTheTopEachTime) {
    Screens f;
    // Page Down moves the first visit away from the top. The second visit uses the same editor, so
    // a kept scroll position would show in the row checked below.
    f.screen.type("\x1b[6~" "q");
    f.ed.do_tutorial();
    f.screen.type("q");
    f.ed.do_tutorial();
    EXPECT_EQ(f.screen.row_trimmed(3), "  QUORBEL TUTORIAL");
}

TEST(UnicodeTableCommand, FiltersUntilClosedAndLeavesTheCursorVisible) {
    Screens f;
    f.screen.type("kappa");
    f.screen.type("\x1b[A");  // Up scrolls, does not close
    f.screen.type("\x1b[5~");
    // Hidden beforehand, so that a visibility of 1 at the end must come from the picker.
    f.screen.set_cursor_visible(0);
    f.screen.type("\r");
    f.ed.do_unicode_picker();
    EXPECT_TRUE(f.all_read());
    // The last frame stays on the screen after closing. The underscore marks where typing goes on
    // and is not part of the filter.
    EXPECT_EQ(f.screen.row_trimmed(1), " Filter: kappa_");
    EXPECT_EQ(f.screen.row_trimmed(2), "  κ  03BA  kappa");
    EXPECT_EQ(f.screen.cursor_visibility, 1);
    EXPECT_EQ(f.screen.stray_writes, 0);
}

TEST(UnicodeTableCommand, AnUnknownEscapeSequenceClosesLikeEsc) {
    Screens f;
    // The b after the sequence must not reach the filter, which shows that the picker had closed
    // by then.
    f.screen.type("a\x1b[99zb");
    f.ed.do_unicode_picker();
    EXPECT_EQ(f.screen.row_trimmed(1), " Filter: a_");
}

TEST(UnicodeTableCommand, DrawsNothingOutsideATinyWindow) {
    // These sizes are too small for the title, filter, list and footer together. The two letters
    // typed make the picker handle input as well as its first frame at each size.
    for (auto [rows, cols] : {std::pair{1, 1}, {2, 10}, {3, 5}}) {
        test::EditorOnScreen<> f(rows, cols);
        f.screen.type("zz\x1b");
        f.ed.do_unicode_picker();
        EXPECT_EQ(f.screen.stray_writes, 0) << rows << "x" << cols;
    }
}

}  // namespace
}  // namespace quorbel
