/*
 * Feeds terminal byte strings to a small VtScreen and compares the cells it then holds, or the
 * replies it has queued, with fixed expectations. The helper after() builds a fresh 3 by 6 screen
 * for one string and passes it to shown(), which flattens the dump into one line that a case table
 * can spell out. Tests that feed in steps, search the text or read replies build their own screen,
 * because its state carries over from one feed to the next.
 */
#include "outside/vt_screen.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorbel::outside {
namespace {

// The screen as rows with their trailing blanks dropped, '|' after each row.
std::string shown(const VtScreen& s) {
    std::string out;
    for (const char c : s.dump()) out += c == '\n' ? '|' : c;
    return out;
}

std::string after(std::string_view bytes, int rows = 3, int cols = 6) {
    VtScreen s(rows, cols);
    s.feed(bytes);
    return shown(s);
}

TEST(VtScreen, FollowsWhatCursesAndPeersSend) {
    // Positions count from one, row first: 2;3H puts x in the third cell of the second row, so two
    // blanks stand before it.
    const std::pair<std::string, std::string> cases[] = {
        {"ab\r\ncd", "ab|cd||"},
        {"\x1b[2;3Hxy", "|  xy||"},
        {"abcdef\x1b[1;3H\x1b[K", "ab|||"},
        {"abcdef\x1b[1;3H\x1b[1K", "   def|||"},
        {"abc\r\ndef\x1b[2;2H\x1b[J", "abc|d||"},
        {"abc\x1b[2J", "|||"},
        // The last column defers the wrap: a carriage return stays on the row, a character wraps.
        {"abcdef\rX", "Xbcdef|||"},
        {"abcdefg", "abcdef|g||"},
        {"a\x1b[3b", "aaaa|||"},
        {"abcdef\x1b[1;2H\x1b[2@", "a  bcd|||"},
        {"abcdef\x1b[1;2H\x1b[2P", "adef|||"},
        {"abcdef\x1b[1;2H\x1b[2X", "a  def|||"},
        {"a\r\nb\r\nc\x1b[2;1H\x1b[L", "a||b|"},
        {"a\r\nb\r\nc\x1b[1;1H\x1b[M", "b|c||"},
        // A scroll region moves only its rows.
        {"a\r\nb\r\nc\x1b[2;3r\x1b[3;1H\n", "a|c||"},
        {"a\r\nb\r\nc\x1b[2;3r\x1b[2;1H\x1bM", "a||b|"},
        {"a\r\nb\r\nc\x1b[2S", "c|||"},
        // Strings and settings show nothing.
        {"\x1b]0;title\x07" "a\x1b]50;font=x\x1b\\b\x1bP+q\x1b\\c", "abc|||"},
        {"\x1b[?25l\x1b[1;31ma\x1b[m\x1b[>c\x1b[22;0;0tb", "ab|||"},
        {"\x1b(0qx\x1b(Bq", "─│q|||"},
        {"\x1b" "7\x1b[3;3Hx\x1b" "8y", "y||  x|"},
    };
    for (const auto& [bytes, screen] : cases) EXPECT_EQ(after(bytes), screen) << bytes;
}

TEST(VtScreen, WideCharactersTakeTwoCellsAndNeverHalfOfOne) {
    // Touching one half of a wide character blanks the other half: x written in cell 2 of 日本
    // leaves a blank in cell 1. With one cell left in the row, 日 moves whole to the next.
    const std::pair<std::string, std::string> cases[] = {
        {"日本", "日本|||"},
        {"abcde日", "abcde|日||"},
        {"日本\x1b[1;2Hx", " x本|||"},
        {"日本\x1b[1;3Hx", "日x|||"},
        {"日本語\x1b[1;1H\x1b[1P", " 本語|||"},
    };
    for (const auto& [bytes, screen] : cases) EXPECT_EQ(after(bytes), screen) << bytes;
}

TEST(VtScreen, TakesBytesSplitAnywhere) {
    const std::string bytes = "\x1b[2;2H“日”\x1b]0;t\x07\x1b[1;1Hz";
    // Both ends are included, so one of the two feeds may be empty; other cuts fall inside an
    // escape sequence or a UTF-8 character.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        VtScreen s(3, 6);
        s.feed(std::string_view(bytes).substr(0, cut));
        s.feed(std::string_view(bytes).substr(cut));
        EXPECT_EQ(shown(s), "z| “日”||") << cut;
    }
}

TEST(VtScreen, AlternateScreenLeavesTheMainOneAsItWas) {
    VtScreen s(3, 6);
    s.feed("main\x1b[?1049h\x1b[Hfull");
    EXPECT_EQ(shown(s), "full|||");
    // The exclamation mark lands right after "main", so leaving must restore the cursor as well as
    // the cells.
    s.feed("\x1b[?1049l!");
    EXPECT_EQ(shown(s), "main!|||");
}

TEST(VtScreen, ShowsTextOnARowOrRunningOnIntoTheNext) {
    VtScreen s(3, 6);
    s.feed("abcdefghij");
    EXPECT_TRUE(s.shows(U"cdef"));
    // Six columns break the text after f, so this match crosses the row edge.
    EXPECT_TRUE(s.shows(U"efgh"));
    EXPECT_FALSE(s.shows(U"xyz"));
}

// A program that asks and gets no answer waits for one, which would be timed as its own.
TEST(VtScreen, AnswersWhatATerminalIsAsked) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x1b[2;4H\x1b[6n", "\x1b[2;4R"},
        {"\x1b[c", "\x1b[?1;2c"},
        {"\x1b[>c", "\x1b[>0;95;0c"},
        {"\x1b]10;?\x07\x1b]11;?\x1b\\", "\x1b]10;rgb:e5e5/e5e5/e5e5\x07\x1b]11;rgb:0000/0000/0000\x1b\\"},
        {"\x1b[?12$p\x1b[?7$p", "\x1b[?12;2$y\x1b[?7;1$y"},
        {"\x1b[?1049h\x1b[?1049$p", "\x1b[?1049;1$y"},
        {"\x1b[5n\x1b]0;title\x07\x1bPzz\x1b\\", ""},
    };
    for (const auto& [asked, answer] : cases) {
        VtScreen s(3, 6);
        s.feed(asked);
        EXPECT_EQ(s.take_replies(), answer) << asked;
        // Taking the replies also empties them, so nothing is answered twice.
        EXPECT_EQ(s.take_replies(), "");
    }
}

}  // namespace
}  // namespace quorbel::outside
