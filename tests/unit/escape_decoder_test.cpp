/*
 * Checks how the editor turns raw terminal bytes into single keys. The helper queues bytes on a
 * memory screen, takes one key through `_read_key`, then drains what is left through `_getch`, so
 * a test sees both the key and which bytes were consumed or handed back. The last two tests drive
 * an editor directly, because there the end of input or an empty wait is itself the result.
 */
#include "editor/editor.hpp"
#include "core/key_codes.hpp"
#include "support/memory_screen.hpp"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

// Feeds the bytes, reads one key through _read_key and returns it with the keys the caller
// would read after it.
struct Decoded {
    int key;
    std::vector<int> rest;
};

Decoded decode(std::string_view bytes, std::initializer_list<int> pauses_after = {}) {
    test::MemoryScreen screen(24, 80);
    std::size_t i = 0;
    // Going through unsigned char keeps bytes such as 0xc3 positive, as the expected lists have
    // them.
    for (unsigned char b : bytes) {
        screen.push(b);
        ++i;
        // Positions count bytes already fed: 4 puts the gap between the fourth and fifth byte.
        for (std::size_t p : pauses_after)
            if (p == i) screen.push(NO_KEY);  // nothing arrives for a while
    }
    Editor ed(screen, std::nullopt);
    Decoded d{ed._read_key(), {}};
    try {
        // Only InputLost ends this loop: `_getch` throws it once the queued input has run out.
        for (;;) {
            const int b = ed._getch();
            if (b != NO_KEY) d.rest.push_back(b);
        }
    } catch (const InputLost&) {
    }
    return d;
}

TEST(EscapeDecoder, KnownSequencesGiveTheirKeys) {
    // The modifier parameter is 1 plus a bit sum: 7 is 1+2+4 (Alt and Ctrl), 6 is 1+1+4 (Shift and
    // Ctrl). Codes 83 and 115 are 'S' and 's', and both must give the same key.
    const std::pair<std::string, int> cases[] = {
        {"\x1b[A", KEY_UP}, {"\x1bOA", KEY_UP}, {"\x1b[3~", KEY_DC}, {"\x1b[1;5D", KEY_CTRL_LEFT},
        {"\x1b[68;6u", KEY_CTRL_SHIFT_LEFT}, {"\x1b\x13", KEY_CTRL_ALT_S}, {"\x1b[83;7u", KEY_CTRL_ALT_S},
        {"\x1b[27;7;115~", KEY_CTRL_ALT_S}, {"\x1b\x01", CTRL_ALT_KEY_BASE + 1}, {"\x1b[57362u", 65586},
        {"\x1bOP", 65568}, {"\x1b[d", KEY_SHIFT_LEFT},
        // Printable characters reported as CSI-u.
        {"\x1b[97u", 'a'}, {"\x1b[97;1u", 'a'}, {"\x1b[32u", ' '}, {"\x1b[126u", '~'},
        {"a", 'a'}, {"\x1b", 27},
    };
    for (const auto& [bytes, key] : cases) {
        const Decoded d = decode(bytes);
        EXPECT_EQ(d.key, key) << bytes.substr(1);
        EXPECT_TRUE(d.rest.empty()) << bytes.substr(1);
    }
}

TEST(EscapeDecoder, ReadingStopsAtTheEndOfARecognisedKey) {
    const Decoded d = decode("\x1b[A\x1b[B");
    EXPECT_EQ(d.key, KEY_UP);
    // The second arrow stays as three raw bytes because the drain does not decode.
    EXPECT_EQ(d.rest, (std::vector<int>{27, '[', 'B'}));
}

TEST(EscapeDecoder, FinishedSequencesItDoesNotKnowGiveEscAndAreDropped) {
    for (const char* bytes : {"\x1b[2~", "\x1b[1;5A", "\x1b[97;2u", "\x1b[13u", "\x1b[127u",
                              "\x1b[99999999999999999999u", "\x1b[57363u", "\x1bO2P", "\x1b[[A",
                              "\x1b[8$", "\x1b[3$"}) {
        const Decoded d = decode(bytes);
        EXPECT_EQ(d.key, 27) << bytes + 1;
        EXPECT_TRUE(d.rest.empty()) << bytes + 1;
    }
}

TEST(EscapeDecoder, BytesThatFormNoSequenceAreReadAsTheNextKeys) {
    struct Case {
        std::string bytes;
        std::vector<int> rest;
        std::initializer_list<int> pauses;
    };
    // Literals are split after \x1b where a hex digit follows, since "\x1babc" would be read as
    // one long escape.
    const Case cases[] = {
        {"\x1bx", {'x'}, {}},                       // Alt+x: ESC, then x
        {"\x1b\x1b", {27}, {}},                     // two ESC keys
        {"\x1b\xc3\xa9", {0xc3, 0xa9}, {}},         // ESC then a UTF-8 character
        {"\x1b[", {'['}, {}},                       // unfinished at the end of input
        {"\x1b[1;", {'[', '1', ';'}, {}},
        {"\x1b[1\x03", {'[', '1', 3}, {}},          // a control byte cannot continue a sequence
        {"\x1bO", {'O'}, {}},
        {"\x1b[1;5" "D", {'[', '1', ';', '5', 'D'}, {4}},  // a pause inside the sequence
        {"\x1b" "abc", {'a', 'b', 'c'}, {}},
        {std::string("\x1b") + std::string(30, 'x'), std::vector<int>(30, 'x'), {}},
    };
    for (const auto& c : cases) {
        const Decoded d = decode(c.bytes, c.pauses);
        EXPECT_EQ(d.key, 27) << c.bytes.substr(1);
        EXPECT_EQ(d.rest, c.rest) << c.bytes.substr(1);
    }
}

TEST(EscapeDecoder, ARunawaySequenceIsCutAfterTwentyFourBytes) {
    const std::string params(30, '1');
    const Decoded d = decode("\x1b[" + params);
    EXPECT_EQ(d.key, 27);
    // Of the 31 bytes after ESC, 24 are dropped and 31 - 24 = 7 remain.
    EXPECT_EQ(d.rest, std::vector<int>(7, '1'));  // "[" and 23 digits were taken
}

TEST(EscapeDecoder, ALostTerminalEndsBlockingReadsButNotTheSequenceWait) {
    test::MemoryScreen screen(24, 80);
    Editor ed(screen, std::nullopt);
    EXPECT_THROW(ed._getch(), InputLost);
    screen.type("\x1b");
    // With ESC already read, running out of input settles it as a plain ESC; only the next read,
    // which has nothing to return, throws.
    EXPECT_EQ(ed._read_key(), 27);
    EXPECT_THROW(ed._read_key(), InputLost);
}

TEST(EscapeDecoder, AnInterruptedWaitGivesNoKey) {
    test::MemoryScreen screen(24, 80);
    Editor ed(screen, std::nullopt);
    screen.push(NO_KEY);
    screen.type("q");
    EXPECT_EQ(ed._read_key(), NO_KEY);
    EXPECT_EQ(ed._read_key(), 'q');
}

}  // namespace
}  // namespace quorbel
