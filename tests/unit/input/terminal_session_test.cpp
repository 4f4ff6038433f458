/*
 * Checks how the cursor settings become escape sequences, and what a terminal session writes when
 * it begins and when it ends. The fixture writes a settings file, installs a fake font system and
 * builds an editor over a memory screen. A test then opens a session in an inner scope and
 * compares fake->tty.written, the writes in their order, before and after the closing brace.
 */
#include "config/constants.hpp"
#include "editor/editor.hpp"
#include "input/cursor_shape.hpp"
#include "input/terminal_session.hpp"
#include "support/font_fakes.hpp"
#include "support/memory_screen.hpp"
#include "support/temp_home.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace quorbel::test {
namespace {

// A null type or an empty blink leaves that setting out altogether, which exercises the defaults.
Settings cursor_settings(const char* type, std::optional<SettingValue> blink) {
    Settings cfg;
    if (type != nullptr) cfg.set("cursor_type", std::string(type));
    if (blink) cfg.set("cursor_blink", *blink);
    return cfg;
}

TEST(CursorShape, TheSettingsGiveTheRequestOfEachTerminal) {
    using S = std::string;
    struct Case {
        const char* type;
        std::optional<SettingValue> blink;
        int decscusr, console;
    };
    // Blinking requests are odd and steady ones even. On the console a steady cursor is the
    // blinking value plus 16: 2 becomes 18 and 6 becomes 22. The console has no bar, so it gets
    // the underline's value, and an unknown type falls back to the block.
    const Case cases[] = {
        {nullptr, std::nullopt, 1, 6},
        {"block", false, 2, 22},
        {"UnderLine", false, 4, 18},
        {"underline", true, 3, 2},
        {"bar", std::nullopt, 5, 2},
        {"BAR", std::int64_t{0}, 6, 18},
        {"beam", S(""), 2, 22},
        {"beam", S("off"), 1, 6},  // other text counts as on
    };
    for (const Case& c : cases) {
        const Settings cfg = cursor_settings(c.type, c.blink);
        EXPECT_EQ(cursor_decscusr(cfg), c.decscusr) << (c.type ? c.type : "(none)");
        EXPECT_EQ(console_cursor_value(cfg), c.console) << (c.type ? c.type : "(none)");
    }
    EXPECT_EQ(cursor_shape_request(false, 2), "\x1b[2 q");
    EXPECT_EQ(cursor_shape_request(true, 18), "\x1b[?18c");
}

// The editor's session on a fake terminal: the console or an xterm, as the environment says.
class TerminalSessionTest : public ::testing::Test {
protected:
    // The settings file has to exist before the Editor is built, since that is when it is read.
    // The final clear drops whatever construction wrote, so tests see the session's writes alone.
    void start(std::map<std::string, std::string> env, const std::string& settings) {
        std::filesystem::create_directories(CONFIG_DIR());
        std::ofstream(SETTINGS_PATH()) << settings;
        fake = std::make_unique<FakeFontSystem>(std::move(env));
        sys = fake->get();
        install_font_system(&sys);
        editor = std::make_unique<Editor>(screen, std::nullopt);
        fake->tty.written.clear();
    }
    // The editor goes first, while the fake it was built on is still installed.
    ~TerminalSessionTest() override {
        editor.reset();
        install_font_system(before);
    }

    TempHome home;
    MemoryScreen screen{24, 80};
    // Initialised before start can run, so it holds the pointer from before the fake, which the
    // destructor hands back.
    const FontSystem* before = install_font_system(&font_system());
    std::unique_ptr<FakeFontSystem> fake;
    FontSystem sys;
    std::unique_ptr<Editor> editor;
};

TEST_F(TerminalSessionTest, OnTheConsoleTheCursorComesFromTheSettingsReadAtStart) {
    start({{"TERM", "linux"}}, "cursor_type: Underline\ncursor_blink: no\n");
    ASSERT_TRUE(editor->_on_console());
    std::filesystem::remove(SETTINGS_PATH());  // read once: later changes of the file do not count
    {
        const TerminalSession session = editor->_start_terminal_session();
        EXPECT_TRUE(screen.raw_mode);
        EXPECT_EQ(fake->tty.written, std::vector<std::string>{"\x1b[?18c"});
    }
    EXPECT_EQ(fake->tty.written, (std::vector<std::string>{"\x1b[?18c", "\x1b[?0c"}));
}

TEST_F(TerminalSessionTest, EndingPutsTheFontAndCursorBackOnce) {
    start({{"TERM", "xterm-256color"}, {"DISPLAY", ":0"}}, "cursor_type: bar\n");
    {
        TerminalSession session = editor->_start_terminal_session();
        editor->font_increase();
        EXPECT_EQ(fake->tty.written,
                  (std::vector<std::string>{"\x1b[5 q", "\x1b]50;font=*-16\x1b\\"}));
        session.restore();
        session.restore();
    }
    // Two explicit calls and the destructor make three chances to restore, yet one set of writes:
    // first the font, then the cursor.
    EXPECT_EQ(fake->tty.written, (std::vector<std::string>{"\x1b[5 q", "\x1b]50;font=*-16\x1b\\",
                                                           "\x1b]50;font=*-14\x1b\\", "\x1b[0 q"}));
}

TEST_F(TerminalSessionTest, TheResizeHandlerLivesOnlyWithTheSession) {
    start({{"TERM", "xterm-256color"}, {"DISPLAY", ":0"}}, "");
    {
        const TerminalSession session = editor->_start_terminal_session();
        EXPECT_EQ(editor->_sigwinch_pending(), 0);
        // raise returns after the handler has run, so the flag can be read at once.
        std::raise(SIGWINCH);
        EXPECT_EQ(editor->_sigwinch_pending(), 1);
    }
    EditorAccess::_sigwinch_pending(*editor) = 0;
    std::raise(SIGWINCH);  // the disposition of before the session: ignored
    EXPECT_EQ(editor->_sigwinch_pending(), 0);
}

}  // namespace
}  // namespace quorbel::test
