/*
 * Checks what happens around program start: choosing a mode and document from the arguments,
 * recognising a UTF-8 locale, setting the default escape delay, and the key debug screen. The key
 * debug tests queue keys on a MemoryScreen, run key_debug until it quits or loses its input, then
 * read the rows left behind. A queued NO_KEY is the pause that ends an escape sequence.
 */
#include "core/key_codes.hpp"
#include "input/key_debug.hpp"
#include "input/program_entry.hpp"
#include "support/memory_screen.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quorbel {
namespace {

using Mode = CommandLine::Mode;

TEST(CommandLine, SwitchesWinWhereverTheyStandAndTheFirstArgumentIsTheDocument) {
    struct Case {
        std::vector<std::string> args;
        Mode mode;
        std::optional<std::string> path;
    };
    // Font debug beats key debug in either order, and a debug mode drops the path. An unknown
    // switch is taken as a document name, and an empty argument stays distinct from no argument.
    const Case cases[] = {
        {{}, Mode::edit, std::nullopt},
        {{"a.odt"}, Mode::edit, "a.odt"},
        {{"a.odt", "b.odt"}, Mode::edit, "a.odt"},
        {{"--help"}, Mode::edit, "--help"},
        {{""}, Mode::edit, ""},
        {{"a.odt", "--key-debug"}, Mode::key_debug, std::nullopt},
        {{"--key-debug", "--font-debug"}, Mode::font_debug, std::nullopt},
        {{"--font-debug", "x", "--key-debug"}, Mode::font_debug, std::nullopt},
        {{"--key-debug=1"}, Mode::edit, "--key-debug=1"},
    };
    for (const auto& c : cases) {
        const CommandLine cl = parse_command_line(c.args);
        EXPECT_EQ(cl.mode, c.mode) << c.args.size();
        EXPECT_EQ(cl.path, c.path) << c.args.size();
    }
}

TEST(Locale, EncodingsBeginningWithUtfInAnyCaseAreUtf8) {
    // Only the first three letters count, which is why UTF-16 passes and "ut" does not.
    for (const char* yes : {"UTF-8", "utf8", "Utf-8", "UTF-16"}) EXPECT_TRUE(encoding_is_utf8(yes)) << yes;
    for (const char* no : {"ANSI_X3.4-1968", "ISO-8859-1", "", "ut", "xutf8"}) EXPECT_FALSE(encoding_is_utf8(no)) << no;
}

TEST(EscDelay, IsSetOnlyWhenAbsent) {
    const char* old = std::getenv("ESCDELAY");
    // Copied before the environment changes, since the pointer from getenv may not survive setenv
    // or unsetenv.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    unsetenv("ESCDELAY");
    set_default_escdelay();
    EXPECT_STREQ(std::getenv("ESCDELAY"), "25");
    // An empty value counts as present and is kept.
    for (const char* kept : {"100", ""}) {
        setenv("ESCDELAY", kept, 1);
        set_default_escdelay();
        EXPECT_STREQ(std::getenv("ESCDELAY"), kept);
    }
    if (saved) setenv("ESCDELAY", saved->c_str(), 1); else unsetenv("ESCDELAY");
}

TEST(KeyDebug, LinesShowHexDecimalAndText) {
    // Escape is not printable and shows as a dot; the outer brackets belong to the format.
    EXPECT_EQ(key_debug_line({27, 91, 65}), "hex=[1b 5b 41]  dec=[27 91 65]  str=[.[A]");
    EXPECT_EQ(key_debug_line({32}), "hex=[20]  dec=[32]  str=[ ]");
    EXPECT_EQ(key_debug_line({195}), "hex=[c3]  dec=[195]  str=[.]");
    EXPECT_EQ(key_debug_line({9}), "hex=[09]  dec=[9]  str=[.]");
}

TEST(KeyDebug, ShowsEachKeyOnItsOwnRowAndStartsAFreshScreenWhenFull) {
    test::MemoryScreen screen(6, 40);
    // Up arrow, a pause, "x", é as two keys, Ctrl+D inside a sequence, then Ctrl+C.
    screen.type("\x1b[A");
    screen.push(NO_KEY);
    screen.type("x\xc3\xa9\x1b\x04");
    screen.push(NO_KEY);
    screen.type("\x03" "never read");
    // Keys start at row 3 of the first screen and row 5 stays free, so the arrow and x fill it.
    // The byte c3 then opens a fresh screen with a one-row header, and the keys go on from row 1.
    key_debug(screen);
    EXPECT_TRUE(screen.raw_mode);
    EXPECT_EQ(screen.row_trimmed(0), "Key debug — Ctrl+C/D to quit:");
    EXPECT_EQ(screen.row_trimmed(1), "hex=[c3]  dec=[195]  str=[.]");
    EXPECT_EQ(screen.row_trimmed(2), "hex=[a9]  dec=[169]  str=[.]");
    EXPECT_EQ(screen.row_trimmed(3), "hex=[1b 04]  dec=[27 4]  str=[..]");
    EXPECT_EQ(screen.row_trimmed(4), "");
    EXPECT_EQ(screen.row_trimmed(5), "");  // the last row is never written
    // Ctrl+C on its own quits at once and leaves the later keys in the queue.
    EXPECT_EQ(screen.input.size(), std::string("never read").size());
}

TEST(KeyDebug, FirstScreenHasTheHeaderAndLongLinesAreCut) {
    test::MemoryScreen screen(24, 20);
    screen.type("\x1b[1;5D");
    screen.push(NO_KEY);
    screen.type("\x04");
    key_debug(screen);
    EXPECT_EQ(screen.row_trimmed(0), "Key debug mode — pre");
    EXPECT_EQ(screen.row_trimmed(1), "Press Ctrl+C or Ctrl");
    // The cut falls after 20 cells; the last of them is a blank, which row_trimmed drops.
    EXPECT_EQ(screen.row_trimmed(3), "hex=[1b 5b 31 3b 35");
}

TEST(KeyDebug, ALostTerminalEndsIt) {
    test::MemoryScreen screen(24, 80);
    screen.type("a");
    EXPECT_THROW(key_debug(screen), InputLost);
    // The key was drawn before the next read failed, so its row is still there.
    EXPECT_EQ(screen.row_trimmed(3), "hex=[61]  dec=[97]  str=[a]");
}

}  // namespace
}  // namespace quorbel
