#include "core/cells.hpp"
#include "core/utf8.hpp"
#include "editor/editor.hpp"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

// A chunk as the reader sees it: where it starts and the text it shows.
struct Piece {
    int offset;
    std::u32string text;
    friend bool operator==(const Piece&, const Piece&) = default;
};

struct WrapCase {
    const char* what;
    std::u32string line;
    int width;
    std::vector<Piece> chunks;
};

std::vector<Piece> pieces(std::u32string_view line, const std::vector<LineChunk>& chunks) {
    std::vector<Piece> out;
    for (const LineChunk& c : chunks) out.push_back({c.offset, std::u32string(c.text_in(line))});
    return out;
}

std::string show(const std::vector<Piece>& chunks) {
    std::string out;
    for (const auto& c : chunks) {
        out += "(" + std::to_string(c.offset) + ",\"";
        for (char32_t ch : c.text) out += ch < 128 ? static_cast<char>(ch) : '?';
        out += "\") ";
    }
    return out;
}

TEST(Wrap, CutsAtTheLastSpaceInTheWindowAndHardCutsLongWords) {
    const WrapCase cases[] = {
        {"empty line", U"", 10, {{0, U""}}},
        {"exactly width", U"abcdefghij", 10, {{0, U"abcdefghij"}}},
        {"one more than width", U"abcdefghijk", 10, {{0, U"abcdefghij"}, {10, U"k"}}},
        {"last space in window", U"abcd efgh ijkl", 10, {{0, U"abcd efgh"}, {10, U"ijkl"}}},
        {"space just past the row", U"abcdefghij kl", 10, {{0, U"abcdefghij"}, {11, U"kl"}}},
        {"long word hard cut", U"abcdefghijklmnopqrstuvwxy", 10,
         {{0, U"abcdefghij"}, {10, U"klmnopqrst"}, {20, U"uvwxy"}}},
        {"leading space is no break", U" abcdefghijklmno", 10, {{0, U" abcdefghi"}, {10, U"jklmno"}}},
        {"run of spaces: only the last in the window goes", U"abcd    efghijk", 6,
         {{0, U"abcd  "}, {7, U" efghi"}, {13, U"jk"}}},
        {"trailing space opens an empty row", U"abcdefghij ", 10, {{0, U"abcdefghij"}, {11, U""}}},
        {"width 1", U"a b c", 1, {{0, U"a"}, {2, U"b"}, {4, U"c"}}},
        {"tab and no-break space do not break", U"ab\tcd\u00A0ef", 4, {{0, U"ab\tc"}, {4, U"d\u00A0ef"}}},
        {"list item continuation rows are two narrower", U"- abcdefghijklmnopqrst", 12,
         {{0, U"- abcdefghij"}, {12, U"klmnopqrst"}}},
        {"list item breaks at spaces of its body", U"- abcd efgh ijkl", 12, {{0, U"- abcd efgh"}, {12, U"ijkl"}}},
        {"list item fitting the inner width", U"- a", 2, {{0, U"- a"}}},
        {"list item at width 1", U"- abc", 1, {{0, U"- a"}, {3, U"b"}, {4, U"c"}}},
        {"bare hyphen-space is no list item", U"- ", 1, {{0, U"-"}, {2, U""}}},
        {"accented letters take one cell, emoji two", U"\u00E9\u00E9\u00E9 \U0001F600\U0001F600", 4,
         {{0, U"\u00E9\u00E9\u00E9"}, {4, U"\U0001F600\U0001F600"}}},
        {"ideographs fill the row in cells", U"一二三四五六七", 10, {{0, U"一二三四五"}, {5, U"六七"}}},
        {"a wide character never stands across the edge", U"一二三", 5, {{0, U"一二"}, {2, U"三"}}},
        {"space just past a row of wide characters", U"一二 三", 4, {{0, U"一二"}, {3, U"三"}}},
        {"breaks at the last space that fits in cells", U"一 二三 四五", 8, {{0, U"一 二三"}, {5, U"四五"}}},
        {"a wide character on a one-cell row takes the row", U"一二", 1, {{0, U"一"}, {1, U"二"}}},
        {"combining marks stay with their letter at a hard cut", U"abc\u0301def", 3, {{0, U"abc\u0301"}, {4, U"def"}}},
        {"combining marks take no cell", U"e\u0301e\u0301e\u0301 x", 5, {{0, U"e\u0301e\u0301e\u0301 x"}}},
        {"list item of ideographs", U"- 一二三四五", 8, {{0, U"- 一二三"}, {5, U"四五"}}},
    };
    for (const auto& c : cases) {
        const auto got = pieces(c.line, Editor::_chunks_for_line(c.line, c.width));
        EXPECT_EQ(got, c.chunks) << c.what << ": " << show(got);
    }
}

// A row is uniform when it and the character after it take one width each and hold no space:
// the rows a run of such characters is cut into, save where the run ends.
TEST(Wrap, UniformRowsAreThoseInsideARunOfOneWidth) {
    const struct {
        const char* what;
        std::u32string line;
        int width;
        std::vector<bool> uniform;
    } cases[] = {
        {"a run of ideographs, the last row excepted", U"一二三四五六七", 4, {true, true, true, false}},
        {"a row before a narrow letter", U"一二三四a五六", 4, {true, false, false, false}},
        {"a row before a combining mark", U"一二三́四五六", 4, {true, false, false}},
        {"a row before a space", U"一二 三四五", 4, {false, true, false}},
        {"a row of ideographs in an odd width, the last cell left", U"一二三四五六", 5, {true, true, false}},
        {"wide characters on rows of one cell", U"一二三", 1, {true, true, false}},
        {"a long word of letters", U"abcdefghij", 4, {true, true, false}},
        {"a row that begins with a space", U"ab  cdefghij", 2, {false, false, true, true, true, false}},
        {"a list item's first row holds its marker", U"- 一二三四五六", 6, {false, true, false}},
        {"wide characters outside the BMP", U"\U0001F600\U0001F600\U0001F600", 2, {true, true, false}},
    };
    for (const auto& c : cases) {
        std::vector<bool> got;
        for_each_chunk(std::u32string_view(c.line), c.width, [&](LineChunk, bool uniform) { got.push_back(uniform); });
        EXPECT_EQ(got, c.uniform) << c.what << ": " << show(pieces(c.line, Editor::_chunks_for_line(c.line, c.width)));
    }
}

// Every chunk is the piece of the line at its offset, and between two chunks lies nothing or
// exactly one space: the wrap loses and invents nothing, whatever the width.
TEST(Wrap, ChunksTileTheLineAtEveryWidth) {
    const std::u32string lines[] = {
        U"The quick brown fox  jumps over   the lazy dog.",
        U"- an item with several words in it, and a verylongwordthatmustbecut",
        U"   leading spaces and trailing   ",
        U"nospacesatallinthislinewhatsoever",
        U"漢字とかなの文 混じりの行、 emoji \U0001F600 and e\u0301 marks",
        U"- 一二三 四五六七八九十 \u00E9",
    };
    for (const auto& line : lines) {
        for (int w = 1; w <= 50; ++w) {
            const auto raw = Editor::_chunks_for_line(line, w);
            for (const LineChunk& c : raw) ASSERT_LE(static_cast<std::size_t>(c.offset + c.length), line.size()) << "width " << w;
            const auto chunks = pieces(line, raw);
            ASSERT_FALSE(chunks.empty());
            EXPECT_EQ(chunks[0].offset, 0);
            std::size_t expect = 0;
            for (std::size_t k = 0; k < chunks.size(); ++k) {
                const auto& c = chunks[k];
                if (k > 0) {
                    ASSERT_TRUE(c.offset == static_cast<int>(expect) ||
                                (c.offset == static_cast<int>(expect) + 1 && line[expect] == U' '))
                        << "width " << w << " chunk " << k;
                    EXPECT_FALSE(chunks[k - 1].text.empty());
                }
                const bool first_of_item = k == 0 && is_list_item(line);
                if (!first_of_item) {
                    EXPECT_EQ(line.substr(static_cast<std::size_t>(c.offset), c.text.size()), c.text);
                    // In cells; only a character wider than the row may exceed it, alone.
                    const int cap = is_list_item(line) ? std::max(1, w - 2) : w;
                    if (cells_of(c.text) > cap) EXPECT_EQ(cells_of(c.text.substr(0, 1)), cells_of(c.text));
                    else EXPECT_LE(cells_of(c.text), cap) << "width " << w;
                }
                expect = static_cast<std::size_t>(c.offset) + c.text.size();
            }
            EXPECT_EQ(expect, line.size()) << "width " << w;
        }
    }
}

// A line found to fit its row is laid out without being cut; wherever that is said, cutting it
// must give the line whole, whatever its characters take in cells.
TEST(Wrap, ALineFoundToFitIsTheOneChunkThatCuttingGives) {
    const std::u32string lines[] = {
        U"", U"a", U"abcdefgh", U"tab\there", U"ctl\x01\x7F\x1B", U"- item", U"- ", U"-  x",
        U"caf\u00E9 na\u00EFve", U"e\u0301e\u0301", U"\u0301\u0301\u0301", U"一二三", U"ab一", U"\U0001F600x",
        U"- 一二", U"\u00A0\u00A0", U"\u200B\uFEFF", U"  lead", U"trail ", U"a b c d e", U"\u0085\u2028x",
    };
    int taken = 0;
    for (const auto& line : lines) {
        for (int w = 1; w <= 12; ++w) {
            // Told from the text, or from a stored line, which may tell it from the length alone.
            const bool fits = fits_one_row(line, w);
            if (fits_one_row(Line(line), w)) {
                EXPECT_TRUE(fits) << utf8_encode(line) << " at width " << w;
            }
            if (!fits) continue;
            ++taken;
            const std::vector<LineChunk> whole{{0, static_cast<int>(line.size())}};
            EXPECT_EQ(Editor::_chunks_for_line(line, w), whole) << utf8_encode(line) << " at width " << w;
        }
    }
    EXPECT_GT(taken, 100);
}

// The chunks show exactly the pieces the line is cut into; a list item's body is cut two
// cells narrower and its first piece keeps the marker.
TEST(Wrap, ChunksShowThePiecesOfTheCut) {
    const std::u32string lines[] = {U"", U"abcd efgh ijkl", U"- abcd efgh ijkl mnop", U"一二 三四五 e\u0301f", U"trailing "};
    for (const auto& line : lines) {
        for (int w = 1; w <= 16; ++w) {
            const bool item = is_list_item(line);
            auto expected = item ? Editor::_wrap_line(std::u32string_view(line).substr(2), std::max(1, w - 2))
                                 : Editor::_wrap_line(line, w);
            if (item) expected[0] = U"- " + expected[0];
            std::vector<std::u32string> shown;
            for (const Piece& p : pieces(line, Editor::_chunks_for_line(line, w))) shown.push_back(p.text);
            EXPECT_EQ(shown, expected) << "width " << w;
        }
    }
}

// A stored line is cut through a window that slides along it; started at any of its chunks,
// the cut goes on exactly as the cut of the whole line, also where one row needs more of the
// line than the window first holds (thousands of combining marks).
TEST(Wrap, AStoredLineCutFromAnyChunkGoesOnAsTheWholeCut) {
    std::u32string words;
    while (words.size() < 9000) words += U"some words, 一二 e\u0301 and more ";
    const std::u32string lines[] = {
        words,
        U"- " + words,
        std::u32string(9000, U'x'),
        U"ab " + std::u32string(6000, U'\u0301') + U" cd ef",
        U"\u0301" + std::u32string(5000, U' ') + U"x",
    };
    for (const auto& text : lines) {
        const Line line(text);
        for (int w : {1, 3, 10, 78}) {
            const std::vector<LineChunk> whole = Editor::_chunks_for_line(text, w);
            ASSERT_EQ(chunks_for_line(line, w), whole) << "width " << w;
            for (std::size_t k = 0; k < whole.size(); k += 1 + whole.size() / 40) {
                std::vector<LineChunk> rest;
                for_each_chunk_from(line, w, whole[k].offset, [&](LineChunk c) {
                    rest.push_back(c);
                    return true;
                });
                ASSERT_TRUE(std::equal(rest.begin(), rest.end(), whole.begin() + static_cast<std::ptrdiff_t>(k), whole.end()))
                    << "width " << w << " from chunk " << k;
            }
        }
    }
}

}  // namespace
}  // namespace quorbel

// The ASCII test reads eight bytes a load: a character past ASCII must be found wherever it
// stands against the loads, in the last partial load too.
TEST(Cells, AllAsciiFindsACharacterPastAsciiAtEveryPlace) {
    for (std::size_t n = 0; n <= 19; ++n) {
        const std::string bytes(n, 'a');
        const std::u32string wide(n, U'a');
        EXPECT_TRUE(quorbel::all_ascii(bytes)) << n;
        EXPECT_TRUE(quorbel::all_ascii(wide)) << n;
        for (std::size_t at = 0; at < n; ++at) {
            for (const char32_t c : {U'\u0080', U'\u00FF', U'\u0100', U'\U0001F600'}) {
                std::u32string w = wide;
                w[at] = c;
                EXPECT_FALSE(quorbel::all_ascii(w)) << n << " at " << at;
            }
            std::string b = bytes;
            b[at] = static_cast<char>(0x80);
            EXPECT_FALSE(quorbel::all_ascii(b)) << n << " at " << at;
        }
    }
}
