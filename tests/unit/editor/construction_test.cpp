/*
 * Builds an Editor on an in-memory screen and checks the state its constructor leaves: document,
 * message, view options, key tables, colour pairs and font control. The constructor reads its
 * inputs itself, so each test first writes the files, sets the screen's flags or installs the font
 * system, and constructs the editor afterwards. A test that needs a second start constructs a
 * second editor, which sees whatever the first one left on disk.
 */
#include "config/constants.hpp"
#include "config/settings.hpp"
#include "fonts/console_font_ctrl.hpp"
#include "fonts/font_ctrl.hpp"
#include "fonts/font_system.hpp"
#include "support/font_fakes.hpp"
#include "support/memory_screen.hpp"
#include "support/temp_home.hpp"
#include "editor/editor.hpp"
#include "formats/odt_writer.hpp"
#include "core/key_codes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quorbel::test {
namespace {

namespace fs = std::filesystem;
using Doc = std::vector<std::u32string>;

// Holds no Editor, unlike a fixture for editing tests, because the files a test writes must exist
// before construction.
class ConstructionTest : public ::testing::Test {
protected:
    // Declared ahead of dir, whose initialiser asks it for the path.
    TempHome home;
    MemoryScreen screen{24, 80};
    fs::path dir = home.path() / "docs";

    ConstructionTest() { fs::create_directories(dir); }

    // Replaces any earlier contents. Binary mode keeps "\r\n" as given, and the temporary stream
    // closes at the end of the statement, so the bytes are on disk before an editor reads them.
    void write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void write_settings(const std::string& text) { write(SETTINGS_PATH(), text); }
    void write_keys(const std::string& text) { write(KEYS_PATH(), text); }
    static Doc doc(const Editor& ed) { return {ed.lines().begin(), ed.lines().end()}; }
};

TEST_F(ConstructionTest, WithoutAPathTheDocumentIsEmptyAndUntouched) {
    Editor ed(screen, std::nullopt);
    EXPECT_FALSE(ed.filepath());
    EXPECT_EQ(ed.message(), U"");
    // An empty document still has one empty line, with one entry of formatting beside it, so the
    // cursor at (0, 0) has a line to stand on.
    EXPECT_EQ(doc(ed), Doc{U""});
    EXPECT_EQ(ed.fmt_lines().size(), 1u);
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(0, 0));
    EXPECT_FALSE(ed.modified());
    EXPECT_EQ(ed._cur_fmt(), 0);
    EXPECT_TRUE(ed._map().stale());
    EXPECT_TRUE(ed._map().separator_prefix().empty());
    ed.do_undo();
    EXPECT_EQ(ed.message(), U"Nothing to undo.");
}

TEST_F(ConstructionTest, StartUpDocumentByPath) {
    // Covers three things at once: an extension in capitals, a line break of "\r\n" whose "\r"
    // must not end up in the text, and asterisks that stay as typed.
    write(dir / "chapters/Book.MD", "**Hello**\r\nWorld");
    write(dir / "notes", "plain text, not a package");
    write(dir / "story.doc", "plain text, not a package");
    write(dir / ".txt", "a name that is only an extension");
    fs::create_directories(dir / "folder");
    // The end is exclusive: 0 to 4 covers the four letters of "Bold".
    const SpanList bold{{0, 4, FMT_BOLD}};
    const std::vector<SpanList> spans{bold, {}};
    const std::set<int> breaks{1};
    write_odt({U"Bold start", U"next page"}, (dir / "Novel.odt").string(), "", &spans, &breaks);
    // The same package without an extension still opens, while the plain text in "notes" fails, so
    // a name without an extension is not taken for plain text.
    fs::copy_file(dir / "Novel.odt", dir / "novel-no-extension");
    struct Case {
        std::string path;
        std::u32string message;  // a message ending in ": " is a prefix
        Doc lines;
    };
    const std::string d = dir.string() + "/";
    const Case cases[] = {
        {"", U"", {U""}},
        {d + "notes/chapter1.txt", U"New file: chapter1.txt", {U""}},
        {d + "gone/", U"New file: ", {U""}},
        {d + "chapters/Book.MD", U"Opened: Book.MD", {U"**Hello**", U"World"}},
        {d + "Novel.odt", U"Opened: Novel.odt", {U"Bold start", U"next page"}},
        {d + "novel-no-extension", U"Opened: novel-no-extension", {U"Bold start", U"next page"}},
        {d + "notes", U"Error opening file: ", {U""}},
        {d + "story.doc", U"Error opening file: ", {U""}},
        {d + ".txt", U"Error opening file: ", {U""}},
        {d + "folder", U"Error opening file: ", {U""}},
    };
    for (const auto& c : cases) {
        Editor ed(screen, c.path);
        // The path is kept even when opening fails, and an empty path is stored as an empty
        // string, which differs from having no path at all.
        EXPECT_EQ(ed.filepath(), c.path);
        // "New file: " also ends in a colon and a space but is a complete message, since the path
        // "gone/" has no file name after its slash. It is therefore compared exactly, while the
        // error prefixes must be followed by some detail.
        if (c.message.ends_with(U": ") && c.message != U"New file: ")
            EXPECT_TRUE(ed.message().starts_with(c.message) && ed.message().size() > c.message.size()) << c.path;
        else
            EXPECT_EQ(ed.message(), c.message) << c.path;
        EXPECT_EQ(doc(ed), c.lines) << c.path;
        EXPECT_EQ(ed.fmt_lines().size(), ed.lines().size());
        EXPECT_FALSE(ed.modified());
        // Loading is not an edit, so there must be no step that would undo it.
        EXPECT_TRUE(ed._undo_stack().empty());
        EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(0, 0));
    }
    EXPECT_FALSE(fs::exists(dir / "notes/chapter1.txt"));
}

TEST_F(ConstructionTest, AnOdtDocumentKeepsItsFormattingAndPageBreaks) {
    const std::vector<SpanList> spans{{{0, 4, FMT_BOLD}}, {}};
    const std::set<int> breaks{1};
    write_odt({U"Bold start", U"next page"}, (dir / "Novel.odt").string(), "", &spans, &breaks);
    Editor ed(screen, (dir / "Novel.odt").string());
    EXPECT_EQ(ed.fmt_lines()[0].get(), spans[0]);
    EXPECT_EQ(ed.pagebreak_lines(), breaks);
    EXPECT_EQ(ed._cur_fmt(), 0);  // not taken from the text until the cursor moves
}

TEST_F(ConstructionTest, MissingSettingsAreWrittenBackOnce) {
    // One of the four settings is given. The first start has to add the other three and leave this
    // one as it is.
    write_settings("[settings]\ncursor_type = bar\n");
    { Editor ed(screen, std::nullopt); }
    const Settings first = load_config();
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(*first.find("cursor_type"), SettingValue(std::string("bar")));
    EXPECT_EQ(*first.find("typewriter"), SettingValue(false));
    const auto written = fs::last_write_time(SETTINGS_PATH());
    // Moving the time back an hour makes a rewrite by the second start visible even where file
    // times are too coarse to tell two quick writes apart.
    fs::last_write_time(SETTINGS_PATH(), written - std::chrono::hours(1));
    { Editor ed(screen, std::nullopt); }
    EXPECT_EQ(fs::last_write_time(SETTINGS_PATH()), written - std::chrono::hours(1));
}

TEST_F(ConstructionTest, AnUnwritableSettingsFileStillGivesTheDefaults) {
    // A directory blocks the write whatever rights the user has, which permission bits would not
    // do for root.
    fs::create_directories(SETTINGS_PATH());  // a directory where the file should be
    Editor ed(screen, std::nullopt);
    EXPECT_EQ(ed._cursor_decscusr(), 1);
    EXPECT_FALSE(ed._typewriter());
    EXPECT_TRUE(ed._hide_dotfiles());
    EXPECT_EQ(ed.message(), U"");
}

TEST_F(ConstructionTest, ViewOptionsFromTheSettings) {
    struct Case {
        std::string settings;
        // The DECSCUSR parameter: 1 and 2 are a block, 3 and 4 an underline, 5 and 6 a bar, the
        // odd number blinking and the even one steady.
        int decscusr;
        bool typewriter;
        bool hide_dotfiles;
    };
    // An unknown cursor type falls back to the block but keeps the blink setting, so "beam" with 0
    // gives 2. "on" and "off" are not read as truth values and leave the default: "BAR" with "off"
    // still blinks and gives 5.
    const Case cases[] = {
        {"", 1, false, true},
        {"cursor_type = Underline\ncursor_blink = no\n", 4, false, true},
        {"cursor_type = beam\ncursor_blink = 0\n", 2, false, true},
        {"cursor_type = 5\n", 1, false, true},
        {"cursor_type = BAR\ncursor_blink = off\n", 5, false, true},
        {"typewriter = on\n", 1, false, true},
        {"typewriter = yes\n", 1, true, true},
        {"typewriter = 1\n", 1, true, true},
        {"hide_dotfiles = no\n", 1, false, false},
        {"hide_dotfiles = 0\n", 1, false, false},
        {"hide_dotfiles = off\n", 1, false, true},
    };
    for (const auto& c : cases) {
        // Rewrites the whole file, which also drops the settings the previous pass's editor filled
        // in.
        write_settings("[settings]\n" + c.settings);
        Editor ed(screen, std::nullopt);
        EXPECT_EQ(ed._cursor_decscusr(), c.decscusr) << c.settings;
        EXPECT_EQ(ed._typewriter(), c.typewriter) << c.settings;
        EXPECT_EQ(ed._hide_dotfiles(), c.hide_dotfiles) << c.settings;
    }
}

TEST_F(ConstructionTest, KeyTablesFromTheKeysFile) {
    {
        Editor ed(screen, std::nullopt);  // no keys file yet: the defaults
        EXPECT_EQ(ed._key_help(), KEY_CTRL_SPACE);
        EXPECT_EQ(ed._key_action(), 27);
        // A control key's code is its letter's minus 64, so Ctrl+S is 83 - 64 = 19.
        EXPECT_EQ(ed._km_rev().at(19), "save");
    }
    // Gives open the key that save has by default, and gives the action key the one that help had,
    // which is free because help moves to F1.
    write_keys("[special keys]\nhelp_key: F1\naction_key: CTRL_SPACE\n[shortcuts]\nopen: Ctrl+S\n");
    Editor ed(screen, std::nullopt);
    EXPECT_EQ(ed._km_rev().at(19), "save");  // save comes after open in the table
    EXPECT_EQ(ed._key_action(), KEY_CTRL_SPACE);
    EXPECT_EQ(ed._km_rev().at(KEY_CTRL_SPACE), "_action_key");
    EXPECT_EQ(ed._km_rev().at(ed._key_help()), "_help_key");
    EXPECT_FALSE(ed._keys_warnings().empty());  // the conflict, held for the exit
}

TEST_F(ConstructionTest, CommandModeLettersWorkInBothCases) {
    Editor ed(screen, std::nullopt);
    // Counts entries, not actions: 's' and 'S' are two.
    EXPECT_EQ(ed.ACTION_MAP_().size(), 50u);
    EXPECT_EQ(ed.ACTION_MAP_().at('s'), "save");
    EXPECT_EQ(ed.ACTION_MAP_().at('S'), "save");
    EXPECT_EQ(ed.ACTION_MAP_().at('T'), "typewriter");
    EXPECT_EQ(ed.ACTION_MAP_().at('#'), "fold_chapter");
    EXPECT_FALSE(ed.ACTION_MAP_().contains('z'));
    EXPECT_FALSE(ed.ACTION_MAP_().contains('Z'));
}

// Keeps the colour pairs in the order they are set, so that a comparison also catches a missing,
// extra or reordered call.
class RecordingScreen : public MemoryScreen {
public:
    using MemoryScreen::MemoryScreen;
    void init_pair(int pair, int fg, int bg) override { pairs.push_back({pair, fg, bg}); }
    std::vector<std::array<int, 3>> pairs;
};

TEST_F(ConstructionTest, ColourPairsOnlyWhereTheTerminalHasColours) {
    RecordingScreen colour(24, 80);
    Editor ed(colour, std::nullopt);
    EXPECT_EQ(colour.pairs, (std::vector<std::array<int, 3>>{{1, COLOR_BLACK_, COLOR_WHITE_},
                                                             {2, COLOR_BLACK_, COLOR_YELLOW_},
                                                             {3, COLOR_WHITE_, COLOR_BLUE_},
                                                             {4, COLOR_WHITE_, COLOR_DEFAULT}}));
    EXPECT_EQ(colour.cursor_visibility, 1);
    RecordingScreen mono(24, 80);
    // Must be cleared before the editor is constructed, as the pairs are set up there.
    mono.colors = false;
    Editor plain(mono, std::nullopt);
    EXPECT_TRUE(mono.pairs.empty());
}

// Swaps the font system that editors pick up for a fake, and puts the earlier one back when the
// test ends.
class FontStartTest : public ConstructionTest {
protected:
    // Call it before constructing the editor. It may be called again in one test: each call brings
    // a new fake with empty records, and the installed pointer stays valid because sys is a
    // member.
    void with_fonts(std::map<std::string, std::string> env) {
        fake = std::make_unique<FakeFontSystem>(std::move(env));
        sys = fake->get();
        install_font_system(&sys);
    }
    // Runs before the members are destroyed, so the installed pointer does not outlive sys.
    ~FontStartTest() override { install_font_system(before); }
    const FontSystem* before = install_font_system(&font_system());
    std::unique_ptr<FakeFontSystem> fake;
    FontSystem sys;
};

TEST_F(FontStartTest, OffTheConsoleTheSavedSizeCountsOnlyWhenItIsAWholeNumber) {
    // A number outside the range is clamped, 100 to 72, while a word gives the default size.
    const std::pair<std::string, int> cases[] = {
        {"", FONT_SIZE_DEFAULT}, {"font_size = 20\n", 20}, {"font_size = 100\n", 72}, {"font_size = large\n", FONT_SIZE_DEFAULT},
    };
    for (const auto& [setting, size] : cases) {
        with_fonts({{"TERM", "xterm-256color"}, {"DISPLAY", ":0"}});
        write_settings("[settings]\n" + setting);
        Editor ed(screen, std::nullopt);
        EXPECT_FALSE(ed._on_console());
        // The assertion below stops the test on a control of another type, before the null pointer
        // would be used.
        const auto* terminal = dynamic_cast<const FontCtrl*>(ed.font_zoom());
        ASSERT_TRUE(terminal);
        EXPECT_EQ(terminal->size(), size) << setting;
        ASSERT_FALSE(fake->tty.written.empty()) << setting;  // applied at once
    }
}

TEST_F(FontStartTest, OnTheConsoleWithoutFontsNothingIsLoaded) {
    with_fonts({{"TERM", "linux"}});
    Editor ed(screen, std::nullopt);
    EXPECT_TRUE(ed._on_console());
    ASSERT_TRUE(dynamic_cast<const ConsoleFontCtrl*>(ed.font_zoom()));
    EXPECT_EQ(ed.font_zoom()->zoom_label(), U"0pt");
    EXPECT_TRUE(fake->console.fonts.empty());
    // With no fonts to choose from, no outside command may be run either.
    EXPECT_TRUE(fake->runner.calls.empty());
}

}  // namespace
}  // namespace quorbel::test
