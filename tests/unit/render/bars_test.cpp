/*
 * Checks the title bar in the top row and the status bar in the bottom row of a drawn frame. The
 * tests set editor state directly through EditorAccess, draw with frame() and compare the row
 * text, or the cell attributes where colour matters. Font controllers are built on fake font
 * systems, and battery data comes from a temporary folder, so the zoom and power texts do not
 * depend on the machine. Expected rows lack trailing blanks, except where a test reads screen.row
 * itself.
 */
#include "frame_fixture.hpp"

#include "core/color_pairs.hpp"
#include "fonts/console_font_ctrl.hpp"
#include "support/font_fakes.hpp"
#include "support/editor_access.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

namespace quorbel::test {
namespace {

class BarsTest : public FrameTest {
protected:
    BarsTest() : FrameTest(10, 120) {}
    std::string title() { return frame()[0]; }
    // Row 9 is the last row only while the screen is 10 rows high; a test that changes the height
    // must read its own row.
    std::string status() { return frame()[9]; }
};

TEST_F(BarsTest, TitleNamesTheDocumentItsMarkZoomAndFlags) {
    const struct {
        std::optional<std::string> path;
        bool modified;
        int fmt;
        bool typewriter;
        const char* expected;
    } cases[] = {
        {std::nullopt, false, 0, false, " Quorbel 1.0 │ [No Name]  │ zoom 14pt │"},
        {"", true, 0, false, " Quorbel 1.0 │ [No Name] *│ zoom 14pt │"},
        {"/home/a/notes.txt", true, 0, false, " Quorbel 1.0 │ notes.txt *│ zoom 14pt │"},
        {"story.odt", false, FMT_BOLD, true, " Quorbel 1.0 │ story.odt  │ zoom 14pt │ B │ TW │"},
        {"dir/", false, FMT_BOLD | FMT_ITALIC, true, " Quorbel 1.0 │   │ zoom 14pt │ B │ I │ TW │"},
        {"/tmp/naïve.txt", false, FMT_ITALIC, false, " Quorbel 1.0 │ naïve.txt  │ zoom 14pt │ I │"},
    };
    // A missing path and an empty one both give [No Name], whereas "dir/" has an empty base name
    // and shows nothing. The star takes the place of a blank, so the divider after it does not
    // move.
    for (const auto& c : cases) {
        EditorAccess::filepath(ed) = c.path;
        EditorAccess::modified(ed) = c.modified;
        EditorAccess::_cur_fmt(ed) = c.fmt;
        EditorAccess::_typewriter(ed) = c.typewriter;
        EXPECT_EQ(title(), c.expected);
    }
}

TEST_F(BarsTest, TitleIsCutOrPaddedToTheWidthInTheBarColour) {
    FakeFontSystem xterm(std::map<std::string, std::string>{{"TERM", "xterm"}});
    EditorAccess::font_zoom(ed) = std::make_unique<FontCtrl>(xterm.get());
    // One step takes the zoom from 14pt to 16pt.
    ed.font_increase();
    EXPECT_EQ(title(), " Quorbel 1.0 │ [No Name]  │ zoom 16pt │");
    // The colour must run on past the end of the text, across the full width.
    for (int x = 0; x < 120; ++x) ASSERT_EQ(attr(0, x), attr_pair(PAIR_BAR)) << x;
    resize(10, 20);
    EXPECT_EQ(title(), " Quorbel 1.0 │ [No N");
}

TEST_F(BarsTest, WideCharactersInTheBarsAreCutInCells) {
    resize(10, 40);
    std::u32string name;
    for (int i = 0; i < 30; ++i) name.push_back(U'\u4E00' + static_cast<char32_t>(i));
    EditorAccess::filepath(ed) = utf8_encode(name) + ".txt";
    // " Quorbel 1.0 │ " takes 15 cells: twelve ideographs fill 24 more, the 40th cell stays blank.
    EXPECT_EQ(title(), " Quorbel 1.0 │ " + utf8_encode(name.substr(0, 12)));
    EXPECT_EQ(screen.cell(0, 39).ch, U' ');
    ed._show_message(U"Saved " + name);
    // The power segment " AC " takes 4 of the 40 cells, leaving 36. " Saved " uses 7 and fourteen
    // ideographs 28, which makes 35; a fifteenth would need two cells, so one stays blank before
    // the segment.
    EXPECT_EQ(status(), " Saved " + utf8_encode(name.substr(0, 14)) + "  AC");
    EXPECT_EQ(screen.overflowing_writes, 0);
}

TEST_F(BarsTest, OnTheConsoleZoomIsTheConsoleFontsSize) {
    EditorAccess::_on_console(ed) = true;
    FakeFontSystem no_fonts;
    EditorAccess::font_zoom(ed) = std::make_unique<ConsoleFontCtrl>(EditorAccess::_settings(ed), no_fonts.get());
    EXPECT_EQ(title(), " Quorbel 1.0 │ [No Name]  │ zoom 0pt │");

    // Of two fonts the second is the middle one, where a console without a saved font starts.
    testing::TempDir fonts;
    testing::write_file(fonts / "ter-116n.psf", psf2_font(8, 16));
    testing::write_file(fonts / "ter-132n.psf", psf2_font(16, 32));
    FakeFontSystem two_fonts;
    two_fonts.dirs = {fonts.path()};
    EditorAccess::font_zoom(ed) = std::make_unique<ConsoleFontCtrl>(EditorAccess::_settings(ed), two_fonts.get());
    EXPECT_EQ(title(), " Quorbel 1.0 │ [No Name]  │ zoom 16x32 │");
}

TEST_F(BarsTest, TerminalKindIsTheFontControllersOrTheConsoleDevice) {
    EXPECT_NE(status().find("│ [none] │"), std::string::npos);
    EditorAccess::_on_console(ed) = true;
    // ttyname gives null when standard input is no terminal, and the label then has no device
    // name. The expected text is therefore worked out at run time.
    const char* tty = ::ttyname(0);
    const std::string device = tty ? std::string(" ") + std::filesystem::path(tty).filename().string() : "";
    EXPECT_NE(status().find("│ [console" + device + "] │"), std::string::npos);
}

TEST_F(BarsTest, PositionLineCountsLinesPercentColumnAndWords) {
    const struct {
        int n, cy, cx;
        const char* expected;
    } cases[] = {
        {1, 0, 0, " Ln 1/1 (100%) │ Col 1 │ 2 words"},
        {2, 0, 3, " Ln 1/2 (0%) │ Col 4 │ 4 words"},
        {2, 1, 0, " Ln 2/2 (100%) │ Col 1 │ 4 words"},
        {4, 1, 0, " Ln 2/4 (33%) │ Col 1 │ 8 words"},
        {4, 2, 0, " Ln 3/4 (66%) │ Col 1 │ 8 words"},
    };
    // The percentage is the line index over the last index, rounded down: index 2 of 0 to 3 gives
    // 66. A single line counts as 100%. The no-break space separates words, so every line holds
    // two.
    for (const auto& c : cases) {
        set_doc(std::vector<std::u32string>(static_cast<std::size_t>(c.n), U"two\u00A0words"));
        EditorAccess::cy(ed) = c.cy;
        EditorAccess::cx(ed) = c.cx;
        const std::string line = std::string(c.expected) + " │ Ctrl+Space=help │ [none] │";
        // The padding is counted in decoded characters, because the dividers take several bytes
        // but one cell. The 4 is the width of the power segment, whose last blank is trimmed.
        EXPECT_EQ(status(), line + std::string(120 - 4 - utf8_decode(line).size(), ' ') + " AC");
    }
}

TEST_F(BarsTest, WordCountIsGroupedAndCountsFoldedBodies) {
    std::u32string words;
    // With the two words of the heading, where the # counts as one, this makes exactly 1,000 and
    // so needs the separator.
    for (int i = 0; i < 998; ++i) words += U"w ";
    set_doc({U"# Chapter", words});
    EditorAccess::_folded_chapters(ed) = {0};
    // The fold was set behind the editor's back, so the map has to be invalidated by hand before
    // drawing.
    ed._invalidate_map();
    EXPECT_NE(status().find("│ 1,000 words │"), std::string::npos);
}

TEST_F(BarsTest, HelpKeyIsNamed) {
    const struct {
        int key;
        const char* shown;
    } cases[] = {{KEY_CTRL_SPACE, "│ Ctrl+Space=help │"}, {FUNCTION_KEY_CODES[0], "│ F1=help │"}, {27, "│ ESC=help │"}};
    // The code 27 is the escape key, which is shown by name like the others.
    for (const auto& c : cases) {
        EditorAccess::_key_help(ed) = c.key;
        EXPECT_NE(status().find(c.shown), std::string::npos) << c.shown;
    }
}

TEST_F(BarsTest, CommandHintComesBeforeTheMessageAndTheMessageBeforeThePosition) {
    EditorAccess::message(ed) = U"Saved: a.odt";
    EXPECT_EQ(status(), " Saved: a.odt" + std::string(120 - 13 - 4, ' ') + " AC");
    // The message is still set here, so this shows that the hint wins over it.
    EditorAccess::_action_mode(ed) = true;
    EXPECT_EQ(status(), " CMD — press a command key, or press action key again to cancel" +
                            std::string(120 - 63 - 4, ' ') + " AC");
    for (int x = 0; x < 120; ++x) ASSERT_EQ(attr(9, x), attr_pair(PAIR_BAR)) << x;
}

TEST_F(BarsTest, BatterySegmentIsShownOnlyWhenShorterThanTheRow) {
    EditorAccess::_bar_state(ed) = 1;
    const struct {
        int cols;
        const char* row;
    } cases[] = {{3, " Ln"}, {4, " Ln "}, {5, "  AC "}, {8, " Ln  AC "}};
    // The segment " AC " is 4 cells wide. At 4 columns it is left out and the position text fills
    // the row; at 5 it appears and leaves one cell for that text.
    for (const auto& c : cases) {
        resize(3, c.cols);
        frame();
        // Read untrimmed, since the trailing blanks are part of what is compared.
        EXPECT_EQ(screen.row(2), c.row) << c.cols;
    }
}

TEST_F(BarsTest, BatteryLabelComesFromThePowerSupplyFolder) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir / "BAT0");
    // Each temporary stream closes at the end of its statement, so the contents are on disk before
    // the bar reads them.
    std::ofstream(dir / "BAT0/type") << "Battery\n";
    std::ofstream(dir / "BAT0/status") << "Discharging\n";
    std::ofstream(dir / "BAT0/capacity") << "87\n";
    EditorAccess::_power_supply_dir(ed) = dir.path();
    const std::string row = status();
    EXPECT_EQ(row.substr(row.size() - 4), " 87%");
}

}  // namespace
}  // namespace quorbel::test
