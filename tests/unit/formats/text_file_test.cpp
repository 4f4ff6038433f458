#include "formats/text_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <type_traits>

#include "document/line.hpp"
#include "document/text_segment.hpp"

#include "formats/format_error.hpp"
#include "support/line_texts.hpp"
#include "support/temp_dir.hpp"
#include "support/unprivileged.hpp"

namespace quorbel {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::vector<std::u32string> lines_of(const std::string& bytes) {
    TempDir dir;
    write_file(dir / "t.txt", bytes);
    const DocumentContent doc = read_text_file(dir / "t.txt");
    // Plain text has no spans, and a file of many lines costs no empty list a line.
    EXPECT_LE(doc.fmt_lines.size(), 1u);
    for (const auto& spans : doc.fmt_lines) EXPECT_TRUE(spans.empty());
    EXPECT_TRUE(doc.pagebreak_lines.empty());
    return testing::texts(doc.lines);
}

using Lines = std::vector<std::u32string>;

TEST(TextFileRead, LineBoundaries) {
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {U""}},
        {"\n", {U""}},
        {"a\nb", {U"a", U"b"}},
        {"a\nb\n", {U"a", U"b"}},
        {"a\n\n", {U"a", U""}},
        {"a\r\nb\r\n", {U"a", U"b"}},
        {"\r\n\r\n", {U"", U""}},
        {"a\rb\n\rc", {U"a", U"b", U"", U"c"}},
        {"a\vb\fc\x1C" "d\x1D" "e\x1E" "f", {U"a", U"b", U"c", U"d", U"e", U"f"}},
        {"a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d", {U"a", U"b", U"c", U"d"}},
        {"a\xE2\x80\xA8", {U"a"}},
        {"a\xE2\x80\xA8\n", {U"a", U""}},
        {"\xC2\x85\r\n\xE2\x80\xA9" "b", {U"", U"", U"", U"b"}},
        {"tab\tand\x01nul", {U"tab\tand\x01nul"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(c.bytes), c.lines) << c.bytes;
}

// The file is read a block at a time: a line, a CR LF pair or a character that one block
// begins and the next ends reads as it does from the bytes whole, whether the line there is one
// of many short ones, which waits whole for the next block, or a long one, decoded as it comes.
TEST(TextFileRead, BlockEdgesChangeNothing) {
    constexpr std::size_t EDGE = TEXT_BLOCK;
    const std::string at_edge[] = {"\n", "\r\n", "\r", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE2\x80\xA8", "\xE2\x82", "\xC2\x85"};
    // Lines before the edge: short ones (the last one cut to fit), or one of the longest a view
    // holds ending at the edge, or one longer.
    const auto short_lines = [](std::size_t n) {
        std::string text;
        while (text.size() < n) text += "word\n";
        text.resize(n);
        return text;
    };
    const auto at_view_bound = [](std::size_t n) { return "x\n" + std::string(n - 2 - Line::MAX_FLAT, 'b') + "\n" + std::string(Line::MAX_FLAT, 'c'); };
    const auto past_view_bound = [](std::size_t n) { return "x\n" + std::string(n - 3 - Line::MAX_FLAT, 'b') + "\n" + std::string(Line::MAX_FLAT + 1, 'c'); };
    TempDir dir;
    const std::string path = dir / "t.txt";
    for (const auto& before_edge : {+short_lines, +at_view_bound, +past_view_bound}) {
        for (const std::string& piece : at_edge) {
            for (std::size_t before = EDGE - 4; before <= EDGE + 1; ++before) {
                const std::string bytes = before_edge(before) + piece + "tail\r\nlast";
                write_file(path, bytes);
                ASSERT_EQ(testing::texts(read_text_file(path).lines), testing::cut_after_decoding(bytes))
                    << "piece of " << piece.size() << " bytes at " << before;
            }
        }
    }
}

// Texts of many blocks and segments, of lines of every length around the bounds that decide how a line is
// stored, with breaks and characters of every kind between them, read as the decoded text cut.
TEST(TextFileRead, LongTextsOfMixedLinesReadAsTheDecodedTextCut) {
    const std::string pieces[] = {
        "\n", "\r", "\r\n", "\xE2\x80\xA8", "\xC2\x85", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xE2\x82", "\xFF", "\t",
        std::string(1, 'a'), std::string(255, 'b'), std::string(256, 'c'), std::string(257, 'd'),
        std::string(Line::MAX_FLAT - 1, 'e'), std::string(Line::MAX_FLAT, 'f'), std::string(Line::MAX_FLAT + 1, 'g'), std::string(9000, 'h'),
    };
    std::mt19937 rng(3);
    for (int round = 0; round < 40; ++round) {
        std::string bytes;
        while (bytes.size() < 3 * TextSegment::ROOM) {
            const std::string& piece = pieces[rng() % std::size(pieces)];
            // Mostly short lines, now and then a long stretch.
            if (piece.size() > 1 && rng() % 4 != 0) bytes += piece.substr(0, rng() % 8);
            else bytes += piece;
        }
        ASSERT_EQ(testing::texts(decode_text(bytes).lines), testing::cut_after_decoding(bytes)) << round;
    }
}

// A line whose code points all lie below U+0100 is rewritten one byte a code point where it was
// read and copied to a segment. Among lines of every other kind, and wherever the edge of a
// block read or of a segment filled falls, the text reads as the decoded text cut.
TEST(TextFileRead, LinesBelowU0100ReadAsTheDecodedTextCutWhereverAnEdgeFalls) {
    // n code points, every third one of two bytes.
    const auto accented = [](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += i % 3 == 0 ? "\xC3\xA9" : "a";
        return text;
    };
    std::string two_byte_codes;  // U+0080 to U+00FF, but for NEL, a line break
    for (unsigned c = 0x80; c < 0x100; ++c)
        if (c != 0x85) two_byte_codes += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    // Lines longer than the reader's blocks of sixteen bytes, each shifted a byte further, with
    // what ends its block-wise read somewhere inside them: a tab before an accent, a NEL, a
    // control character or a byte that is no character after one, a character cut by a block's edge.
    std::string long_lines;
    for (int shift = 0; shift < 16; ++shift) {
        long_lines += std::string(static_cast<std::size_t>(shift), 'p') + "\n";
        long_lines += "the quick brown fox jumps over\n" "a\tb " + std::string(30, 'x') + "\xC3\xA9" + std::string(20, 'y') + "\n";
        long_lines += std::string(40, 'z') + "\xC2\x85" + std::string(20, 'q') + "\n" + "r\t" + std::string(25, 'r') + "\xC3\xA9" +
                      std::string(25, 's') + "\x01\xFF" "t\n" + std::string(17, 'u') + "\xC3\xA9\xC3\xA9\n\n" + std::string(33, 'v') + "\xE2\x82\xAC\n";
    }
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"long lines read a block at a time", long_lines},
        {"accented words", "caf\xC3\xA9\nna\xC3\xAFve\n\xC3\x9F" "e\xC3\xA0 \xC3\xBF\n"},
        {"every two-byte code", two_byte_codes + "\n" + two_byte_codes},
        {"breaks between them", "\xC3\xA9\xC2\x85\xC3\xA9\r\n\r\n\xC3\xA9\r\r\n\xC3\xA9\xE2\x80\xA8\xC3\xA9\v\xC3\xA9\r"},
        {"wider characters", "\xC3\xA9\xE2\x82\xAC\n\xC4\x80\n\xC3\xA9\xF0\x9F\x98\x80\xC3\xA9\n\xC3\xA9"},
        {"broken sequences", "\xC3\n\xC3\xA9\xC3\n\xC3\xC3\xA9\n\xC3\xA9\x80\n\xC0\xA9\n\xC1\xBF\n\xC3\xA9\xFF\n\xC2"},
        {"at the view bound and one past", accented(Line::MAX_FLAT) + "\n" + accented(Line::MAX_FLAT + 1) + "\r\n" + accented(Line::MAX_FLAT)},
        {"one past the bound at the end", "x\n" + accented(Line::MAX_FLAT + 1)},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(testing::texts(decode_text(c.bytes).lines), testing::cut_after_decoding(c.bytes)) << c.what;
        // After short lines that end `into` bytes before the first block's end, or whose text
        // ends `into` bytes before the first segment's (the edges after those fall inside a
        // case longer than a block as well).
        const std::size_t reach = std::min({c.bytes.size(), TEXT_BLOCK - 1, TextSegment::ROOM - 1});
        const std::size_t step = std::max<std::size_t>(1, reach / 40);
        for (std::size_t into = 1; into <= reach; into += step) {
            for (const std::string& lead : {testing::short_lines_of_bytes(TEXT_BLOCK - into), testing::short_lines_of_text(TextSegment::ROOM - into)}) {
                const std::string bytes = lead + c.bytes;
                ASSERT_EQ(testing::texts(decode_text(bytes).lines), testing::cut_after_decoding(bytes)) << c.what << " at " << into;
            }
        }
    }
}

// The bytes a line is held in, when it is one block of one byte a code point.
std::optional<std::string_view> held_bytes(const Line& line) {
    std::optional<std::string_view> out;
    if (line.piece_count() != 1) return out;
    line.for_each_stored_piece(0, line.size(), [&](auto piece) {
        if constexpr (std::is_same_v<decltype(piece), std::string_view>) out = piece;
    });
    return out;
}

// Lines of ASCII and of accented letters are held one byte a code point, back to back in the
// order read, without their line breaks; a line with a wider character is not held so.
TEST(TextFileRead, LinesBelowU0100AreHeldBackToBack) {
    TempDir dir;
    write_file(dir / "t.txt", "caf\xC3\xA9\nplain\r\n\xC3\x9F\xC3\xA0\n\xE2\x82\xAC uro\nna\xC3\xAFve");
    const DocumentContent doc = read_text_file(dir / "t.txt");
    ASSERT_EQ(doc.lines.size(), 5u);
    EXPECT_FALSE(held_bytes(doc.lines[3]).has_value());
    const struct {
        std::size_t line;
        std::string held;
    } cases[] = {{0, "caf\xE9"}, {1, "plain"}, {2, "\xDF\xE0"}, {4, "na\xEFve"}};
    const char* const first = held_bytes(doc.lines[0])->data();
    std::ptrdiff_t after = 0;  // where the line before ends
    for (const auto& c : cases) {
        const std::optional<std::string_view> held = held_bytes(doc.lines[c.line]);
        ASSERT_TRUE(held.has_value()) << c.line;
        EXPECT_EQ(*held, c.held) << c.line;
        EXPECT_EQ(held->data() - first, after) << c.line;
        after = held->data() + held->size() - first;
    }
}

TEST(TextFileRead, DecodingNeverFails) {
    EXPECT_EQ(lines_of("a\xFF" "b"), Lines{U"a\uFFFD" "b"});
    EXPECT_EQ(lines_of("\xE2\x82"), Lines{U"\uFFFD"});
    // A sequence cut short by a line break is one U+FFFD, and the break still ends the line.
    EXPECT_EQ(lines_of("\xE2\x82\nb\xF0\r\n\xC3"), (Lines{U"\uFFFD", U"b\uFFFD", U"\uFFFD"}));
    EXPECT_EQ(lines_of("\xEF\xBB\xBFhi"), Lines{U"\uFEFFhi"});
    EXPECT_EQ(lines_of("h\xC3\xA9llo \xF0\x9F\x98\x80"), Lines{U"h\u00E9llo \U0001F600"});
}

// The reader finds line breaks in the bytes before decoding them; random mixtures of breaks,
// characters that share bytes with them and broken sequences read as the decoded text cut.
TEST(TextFileRead, CuttingTheBytesEqualsCuttingTheDecodedText) {
    const std::string pieces[] = {
        "a", "word ", "\t", "\n", "\r", "\r\n", "\v", "\f", "\x1C", "\x1E", "\x1F",
        "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAA",  // NEL, LS, PS and a neighbour
        "\xC2\xA0", "\xC2\xB5", "\xE2\x80\x99", "\xE2\x80\xA6",          // their lead bytes elsewhere
        "\xC3\x85", "\xC2", "\x85", "\xE2", "\xE2\x80", "\x80\xA8",   // their other bytes elsewhere
        "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF0\x9F", "\xFF", "\xED\xA0\x80",
    };
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        for (int k = static_cast<int>(rng() % 12); k > 0; --k) bytes += pieces[rng() % std::size(pieces)];
        const DocumentContent doc = decode_text(bytes);
        ASSERT_EQ(testing::texts(doc.lines), testing::cut_after_decoding(bytes)) << ::testing::PrintToString(bytes);
        ASSERT_LE(doc.fmt_lines.size(), 1u);
    }
}

TEST(TextFileRead, UnreadablePathsThrowTheCause) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const struct {
        std::string path, error;
    } cases[] = {
        {dir / "missing.txt", "No such file or directory"},
        {dir / "sub", "Is a directory"},
        {dir / "fifo", "Not a regular file"},
    };
    for (const auto& c : cases) {
        try {
            read_text_file(c.path);
            ADD_FAILURE() << c.path;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

TEST(TextFileWrite, JoinsWithLineFeedsAndRoundTrips) {
    TempDir dir;
    const std::string path = dir / "out.md";
    const struct {
        Lines lines;
        std::string bytes;
    } cases[] = {
        {{U""}, ""},
        {{U"word", U""}, "word\n"},
        {{U"a", U"b"}, "a\nb"},
        {{U"\uFEFFbom", U"\u00E9\t x"}, "\xEF\xBB\xBF" "bom\n\xC3\xA9\t x"},
        {{U"split\u2028here"}, "split\xE2\x80\xA8here"},
        {{U"\u00FF\u0080 caf\u00E9", U"\u0100\u00FF"}, "\xC3\xBF\xC2\x80 caf\xC3\xA9\n\xC4\x80\xC3\xBF"},
    };
    for (const auto& c : cases) {
        write_text_file(c.lines, path);
        EXPECT_EQ(read_file(path), c.bytes);
        // The same lines as the document stores them, some one byte a code point.
        write_text_file(DocumentLines(std::vector<Line>(c.lines.begin(), c.lines.end())), path);
        EXPECT_EQ(read_file(path), c.bytes);
    }
    write_file(path, "one\r\ntwo\r\n");
    write_text_file(DocumentLines(read_text_file(path).lines), path);
    EXPECT_EQ(read_file(path), "one\ntwo");
}

TEST(TextFileWrite, FailureKeepsTheOldFile) {
    TempDir dir;
    const std::string locked = dir / "locked";
    std::filesystem::create_directory(locked);
    write_file(locked + "/doc.txt", "old");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((locked + "/doc.txt").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);

    testing::run_unprivileged([&] {
        try {
            write_text_file({U"new"}, locked + "/doc.txt");
        } catch (const FormatError& e) {
            return std::string(e.what()) == "Permission denied";
        }
        return false;
    });
    EXPECT_EQ(read_file(locked + "/doc.txt"), "old");
    EXPECT_THROW(write_text_file({U"x"}, dir / "no/such/dir.txt"), FormatError);
}

}  // namespace
}  // namespace quorbel
