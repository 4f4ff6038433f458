/*
 * Checks the functions that insert into, erase from, shift, clip and merge lists of format spans,
 * and the editor methods that read, split, join and edit the lists of a document's lines. A span
 * is {start, end, format} with the end exclusive, and formats are bits that combine where spans
 * overlap. Erasing and joining leave touching spans of one format separate; merging is what brings
 * a list to canonical form. Stored lists are replaced and not changed in place, so a handle taken
 * earlier keeps its old content.
 */
#include "document_fixture.hpp"
#include "document/spans.hpp"

namespace quorbel::test {
namespace {

using Spans = SpanList;

// The erase test below reuses this type and leaves fmt at 0, since removing a character needs no
// format.
struct InsertCase {
    Spans before;
    int col;
    int fmt;
    Spans after;
};

TEST(InsertCharSpans, TypingShiftsGrowsAndFusesSpans) {
    // In the sixth case an italic character typed at 2 inside bold {0, 5} grows the bold to {0, 6}
    // and adds {2, 3, 2}, so the new character carries both. Where two spans meet at 4, typing
    // bold extends the left one to 5 and shifts the right one to {5, 7}.
    const InsertCase cases[] = {
        {{{0, 3, 1}}, 1, 0, {{0, 4, 1}}},  // plain inside a span takes its format
        {{{0, 3, 1}}, 3, 0, {{0, 3, 1}}},  // plain at the end stays outside
        {{{0, 3, 1}}, 0, 0, {{1, 4, 1}}},  // plain at the start stays outside
        {{{0, 3, 1}}, 3, 1, {{0, 4, 1}}},  // same format after the end extends it
        {{{0, 3, 1}}, 0, 1, {{0, 4, 1}}},  // and before the start
        {{{0, 5, 1}}, 2, 2, {{0, 6, 1}, {2, 3, 2}}},
        {{{0, 6, 1}, {2, 3, 2}}, 4, 1, {{0, 7, 1}, {2, 3, 2}, {4, 5, 1}}},  // not fused across italic
        {{{2, 4, 1}, {4, 6, 2}}, 4, 1, {{2, 5, 1}, {5, 7, 2}}},
        {{}, 0, 3, {{0, 1, 3}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(insert_char_spans(c.before, c.col, c.fmt), c.after) << "col " << c.col << " fmt " << c.fmt;
    }
}

// Column 2 lies in both spans and reads 1 | 2 = 3. Column 6 is the exclusive end, so it is already
// plain.
TEST_F(DocumentTest, OverlappingSpansReadAsTheOrOfTheirFormats) {
    set_doc({U"abcdef"}, {{{0, 6, 1}, {2, 3, 2}}});
    EXPECT_EQ(ed._fmt_at(0, 1), 1);
    EXPECT_EQ(ed._fmt_at(0, 2), 3);
    EXPECT_EQ(ed._fmt_at(0, 3), 1);
    EXPECT_EQ(ed._fmt_at(0, 6), 0);
    EXPECT_EQ(ed._fmt_at(1, 0), 0);  // past the last line
}

TEST(EraseSpans, RemovingACharacterShrinksOrDropsSpans) {
    // Removing column 2 of {2, 3} empties the span, and an emptied span is dropped. A span ending
    // at the removed column stays as it is, and one starting after it moves left by one.
    const InsertCase cases[] = {
        {{{0, 5, 1}}, 2, 0, {{0, 4, 1}}},
        {{{0, 5, 1}}, 4, 0, {{0, 4, 1}}},
        {{{0, 5, 1}}, 0, 0, {{0, 4, 1}}},
        {{{2, 3, 1}}, 2, 0, {}},
        {{{3, 5, 1}}, 1, 0, {{2, 4, 1}}},
        {{{0, 2, 1}}, 2, 0, {{0, 2, 1}}},
        {{{0, 2, 1}, {3, 5, 1}}, 2, 0, {{0, 2, 1}, {2, 4, 1}}},  // touching, not fused
    };
    for (const auto& c : cases) {
        EXPECT_EQ(erase_spans(c.before, c.col, c.col + 1), c.after) << "col " << c.col;
    }
}

TEST_F(DocumentTest, SplittingCutsSpansAtTheColumn) {
    struct Case {
        Spans spans;
        int col;
        Spans left, right;
    };
    // The right half is counted from the cut: {1, 4} cut at 2 leaves {1, 2} and gives {2, 4} minus
    // 2, that is {0, 2}. A half that would be empty is left out.
    const Case cases[] = {
        {{{1, 4, 1}}, 2, {{1, 2, 1}}, {{0, 2, 1}}},
        {{{1, 3, 1}}, 3, {{1, 3, 1}}, {}},
        {{{1, 3, 1}}, 1, {}, {{0, 2, 1}}},
        {{{1, 3, 1}, {2, 4, 2}}, 0, {}, {{1, 3, 1}, {2, 4, 2}}},
    };
    for (const auto& c : cases) {
        set_doc({U"abcdef"}, {c.spans});
        // The split only computes the two halves; the line must still hold the very same list
        // afterwards.
        const LineSpans stored = ed.fmt_lines()[0];
        auto [left, right] = ed._fmt_split_line(0, c.col);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        EXPECT_TRUE(ed.fmt_lines()[0].same(stored));
    }
}

TEST_F(DocumentTest, JoiningAppendsTheLowerLinesSpansUnfused) {
    set_doc({U"ab", U"cd"}, {{{0, 2, 1}}, {{0, 2, 1}}});
    // The 2 is the length of "ab", by which the lower line's spans move right.
    EXPECT_EQ(ed._fmt_join_lines(0, 2), (Spans{{0, 2, 1}, {2, 4, 1}}));
}

TEST(EraseSpans, RemovesAColumnIntervalWithoutMerging) {
    struct Case {
        SpanList spans;
        int first, end;
        SpanList want;
    };
    // In the first case columns 2 to 7 go: {0, 5} keeps {0, 2}, while {6, 11} keeps 8 to 11, which
    // moves left by 6 to {2, 5}. The last case removes an empty interval and must not even sort
    // the list.
    const Case cases[] = {
        {{{0, 5, 1}, {6, 11, 2}}, 2, 8, {{0, 2, 1}, {2, 5, 2}}},  // 'Hello world' minus "llo wo"
        {{{3, 5, 1}}, 2, 6, {}},                                  // wholly inside disappears
        {{{0, 4, 1}}, 2, 6, {{0, 2, 1}}},                         // straddling the start shrinks
        {{{4, 9, 1}}, 2, 6, {{2, 5, 1}}},                         // straddling the end moves and shrinks
        {{{0, 2, 1}, {5, 9, 1}}, 2, 5, {{0, 2, 1}, {2, 6, 1}}},   // touching spans stay two
        {{{0, 9, 3}}, 3, 9, {{0, 3, 3}}},                         // keep only what lies left of 3
        {{{1, 3, 1}}, 0, 2, {{0, 1, 1}}},                         // keep what lies from 2 on
        {{{2, 4, 2}, {0, 1, 1}}, 1, 1, {{2, 4, 2}, {0, 1, 1}}},   // nothing cut, order kept
    };
    for (const Case& c : cases) EXPECT_EQ(erase_spans(c.spans, c.first, c.end), c.want) << c.first << ".." << c.end;
}

TEST(ShiftAndClipSpans, MoveAndCutToAColumnInterval) {
    EXPECT_EQ(shift_spans({{0, 2, 1}, {3, 5, 2}}, 4), (Spans{{4, 6, 1}, {7, 9, 2}}));
    // Clipping also moves the result to start at 0: {3, 6} cut to the interval 1 to 5 is {3, 5},
    // then {2, 4}. A span that only touches the interval, as in the next line, leaves nothing.
    EXPECT_EQ(clip_spans({{0, 2, 1}, {3, 6, 2}, {7, 9, 1}}, 1, 5), (Spans{{0, 1, 1}, {2, 4, 2}}));
    EXPECT_EQ(clip_spans({{0, 2, 1}}, 2, 4), Spans{});
}

TEST(MergeSpans, GivesCanonicalForm) {
    // Canonical means sorted, without empty or overlapping spans, and with touching spans of equal
    // format fused. The order of the input does not matter, as the third and fourth cases show.
    const std::pair<Spans, Spans> cases[] = {
        {{}, {}},
        {{{3, 3, 1}}, {}},
        {{{0, 5, 1}, {2, 3, 2}}, {{0, 2, 1}, {2, 3, 3}, {3, 5, 1}}},
        {{{2, 3, 2}, {0, 5, 1}}, {{0, 2, 1}, {2, 3, 3}, {3, 5, 1}}},
        {{{0, 2, 1}, {2, 4, 1}}, {{0, 4, 1}}},
        {{{0, 3, 1}, {2, 5, 1}}, {{0, 5, 1}}},
        {{{0, 2, 1}, {4, 6, 1}}, {{0, 2, 1}, {4, 6, 1}}},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(merge_spans(in), out);
}

TEST_F(DocumentTest, TypingFormatFollowsTheCharacterLeftOfTheCursor) {
    set_doc({U"Bold and it", U""}, {{{0, 4, 1}, {9, 11, 2}}});
    at(0, 0);
    ed._sync_cur_fmt();
    EXPECT_EQ(ed._cur_fmt(), 1);  // at column 0: the first character
    at(0, 11);
    ed._sync_cur_fmt();
    EXPECT_EQ(ed._cur_fmt(), 2);
    // The character to the left is the space at index 4, just past the bold span's exclusive end.
    at(0, 5);
    ed._sync_cur_fmt();
    EXPECT_EQ(ed._cur_fmt(), 0);
    at(1, 0);
    ed._sync_cur_fmt();
    EXPECT_EQ(ed._cur_fmt(), 0);
}

TEST_F(DocumentTest, SpanOperationsReplaceTheStoredListInsteadOfChangingIt) {
    set_doc({U"abcdef"}, {{{0, 3, 1}}});
    // Undo records share these lists with the document, so an edit made in place would alter
    // history as well.
    const LineSpans held = ed.fmt_lines()[0];
    ed._fmt_insert_char(0, 1, 2);
    ed._fmt_delete_char(0, 0);
    ed._fmt_insert_char(0, 0, 0);
    EXPECT_EQ(held.get(), (Spans{{0, 3, 1}}));
}

}  // namespace
}  // namespace quorbel::test
