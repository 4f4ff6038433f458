/*
 * Pins the exact text of the two font debug reports, one for terminals and one for the Linux
 * console, and the font directories the real font system lists. Each report test builds a fake
 * font system from a map of variables and compares the report with one whole string, so a change
 * of wording, padding or order fails. It then looks at what the fakes recorded, because making a
 * report must not write to the terminal, start a process or query the console. The last test
 * changes the process environment itself, so it clears its variable before and after.
 */
#include "config/settings_store.hpp"
#include "fonts/console_font_ctrl.hpp"
#include "fonts/font_ctrl.hpp"
#include "fonts/font_debug.hpp"
#include "support/font_fakes.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quorbel {
namespace {

using Vars = std::map<std::string, std::string>;

TEST(FontDebug, TerminalReport) {
    // A variable set to nothing still counts as set: the empty TMUX gives "In tmux : True" and a
    // blank value, while a missing variable prints (unset).
    test::FakeFontSystem sys(Vars{{"TERM", "xterm-256color"}, {"TMUX", ""}, {"COLORTERM", ""}});
    const std::string expected =
        "── quorbel font-debug ─────────────────────────────\n"
        "  Detected kind : xterm\n"
        "  Reason        : TERM=xterm-256color\n"
        "  In tmux       : True\n"
        "  In screen     : False\n"
        "  Font name     : monospace  (override: Quorbel_FONT=…)\n"
        "\n"
        "  Relevant env vars:\n"
        "    TERM                     = xterm-256color\n"
        "    TERM_PROGRAM             = (unset)\n"
        "    COLORTERM                = \n"
        "    KITTY_WINDOW_ID          = (unset)\n"
        "    FOOT_VERSION             = (unset)\n"
        "    VTE_VERSION              = (unset)\n"
        "    WEZTERM_UNIX_SOCKET      = (unset)\n"
        "    TMUX                     = \n"
        "────────────────────────────────────────────────";
    EXPECT_EQ(FontCtrl(sys.get()).debug_info(), expected);
    EXPECT_EQ(font_debug_report(sys.get()), expected);
    EXPECT_TRUE(sys.tty.written.empty());
}

TEST(FontDebug, ConsoleReport) {
    testing::TempDir home, fonts;
    testing::ScopedHome scoped(home.path());
    testing::write_file(fonts / "a.psf", test::psf2_font(8, 8));
    testing::write_file(fonts / "b.psf", test::psf2_font(8, 16));
    testing::write_file(fonts / "c.psf", test::psf2_font(16, 32));
    testing::write_file(fonts / "file", "");
    test::FakeFontSystem sys(Vars{{"TERM", "linux"}});
    // Only a real directory gets the tick; a missing path and a plain file both get the cross.
    sys.dirs = {fonts.path(), fonts / "missing", fonts / "file"};
    // The current index counts from 0 and the size list from 1, so index 1 is the arrowed entry [
    // 2].
    const std::string expected =
        "── console font debug ──────────────────────────\n"
        "  PSF fonts (unique sizes) : 3\n"
        "  Current index : 1\n"
        "  Current font  : b  (8x16)\n"
        "  Dirs searched:\n"
        "    [✓] " + fonts.path() + "\n"
        "    [✗] " + fonts / "missing" + "\n"
        "    [✗] " + fonts / "file" + "\n"
        "  Available sizes:\n"
        "      [ 1] 8x 8  a\n"
        "    → [ 2] 8x16  b\n"
        "      [ 3] 16x32  c\n"
        "────────────────────────────────────────────────";
    EXPECT_EQ(font_debug_report(sys.get()), expected);
    EXPECT_TRUE(sys.runner.calls.empty());
    EXPECT_TRUE(sys.console.requests.empty());

    // Without fonts the index stays 0, the font shows as (none) with size (?), and the list of
    // sizes is left out altogether.
    sys.dirs = {fonts / "missing"};
    SettingsStore settings;
    EXPECT_EQ(ConsoleFontCtrl(settings, sys.get()).debug_info(),
              "── console font debug ──────────────────────────\n"
              "  PSF fonts (unique sizes) : 0\n"
              "  Current index : 0\n"
              "  Current font  : (none)  (?)\n"
              "  Dirs searched:\n"
              "    [✗] " + fonts / "missing" + "\n"
              "────────────────────────────────────────────────");
}

TEST(FontSystem, TheRealDirectoriesUnlessTheEnvironmentNamesOthers) {
    ::unsetenv("QUORBEL_CONSOLE_FONT_DIRS");
    EXPECT_EQ(system_font_system().font_dirs,
              (std::vector<std::string>{"/usr/share/kbd/consolefonts", "/usr/share/consolefonts", "/lib/kbd/consolefonts"}));
    ::setenv("QUORBEL_CONSOLE_FONT_DIRS", "/a::/b c:", 1);
    // The value splits at colons only: empty parts are dropped and the space in "/b c" is kept.
    EXPECT_EQ(system_font_system().font_dirs, (std::vector<std::string>{"/a", "/b c"}));
    ::unsetenv("QUORBEL_CONSOLE_FONT_DIRS");
}

}  // namespace
}  // namespace quorbel
