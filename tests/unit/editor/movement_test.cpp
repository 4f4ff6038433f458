/*
 * Checks cursor movement by character, word, wrapped row and page, along with the lookups that
 * find the folded header above a line and the next visible line. Each test fills a small document,
 * places the cursor, makes a move and compares the resulting (line, column) pair. The goal column
 * and the folded set live in the editor, so what one step leaves behind feeds the next until a
 * test resets or replaces it. A document must be set before folds are put on it.
 */
#include "core/key_codes.hpp"
#include "document_fixture.hpp"
#include "support/editor_access.hpp"

#include <optional>
#include <random>

namespace quorbel::test {
namespace {

using Pos = std::pair<int, int>;  // (line, column)

class MovementTest : public DocumentTest {
protected:
    Pos pos() const { return {ed.cy(), ed.cx()}; }
    // Placing the cursor here leaves the goal column alone, so a vertical move may still aim for
    // one set earlier. Tests that want the goal taken from the new position reset it before the
    // call.
    Pos after(int key, Pos from) {
        at(from.first, from.second);
        ed.move(key);
        return pos();
    }
};

TEST_F(MovementTest, CharacterMovesCrossLineEnds) {
    set_doc({std::u32string(14, U'a'), U"0123456789", std::u32string(25, U'b')});
    EXPECT_EQ(after(KEY_LEFT, {0, 0}), Pos(0, 0));
    EXPECT_EQ(after(KEY_LEFT, {1, 0}), Pos(0, 14));
    EXPECT_EQ(after(KEY_LEFT, {1, 5}), Pos(1, 4));
    EXPECT_EQ(after(KEY_RIGHT, {0, 14}), Pos(1, 0));
    EXPECT_EQ(after(KEY_RIGHT, {2, 25}), Pos(2, 25));
    EXPECT_EQ(after(KEY_HOME, {2, 23}), Pos(2, 0));
    EXPECT_EQ(after(KEY_END, {2, 3}), Pos(2, 25));
}

TEST_F(MovementTest, HorizontalMovesForgetTheGoalColumnAndEveryMoveSyncsTheFormat) {
    set_doc({U"ab"}, {{{0, 1, 1}}});
    // Left and Home have nowhere to go from (0, 0), yet they must clear the goal column too.
    for (int key : {KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END}) {
        at(0, 0);
        EditorAccess::_preferred_col(ed) = 5;
        EditorAccess::_cur_fmt(ed) = 2;
        ed.move(key);
        EXPECT_FALSE(ed._preferred_col().has_value()) << key;
    }
    // The span covers only 'a', so the format at column 1 is 1, while at column 2, where End
    // stopped, it is that of the plain 'b'.
    at(0, 1);
    EditorAccess::_preferred_col(ed) = 5;
    ed.move('A');  // not a cursor key
    EXPECT_EQ(pos(), Pos(0, 1));
    EXPECT_EQ(ed._preferred_col(), 5);
    EXPECT_EQ(ed._cur_fmt(), 1);
}

TEST_F(MovementTest, WordMovesStopAtWordStarts) {
    set_doc({U"abc  def ghi", U"x", U"a\tb c", U"    "});
    // Pairs are (from, to). The words start at 0, 5 and 9, and the line ends at 12. Starting
    // between the two spaces, at 4, still goes back to 0.
    const std::pair<int, int> left[] = {{12, 9}, {9, 5}, {5, 0}, {4, 0}};
    for (auto [from, to] : left) {
        at(0, from);
        ed._word_left();
        EXPECT_EQ(pos(), Pos(0, to)) << "left from " << from;
    }
    const std::pair<int, int> right[] = {{0, 5}, {1, 5}, {5, 9}, {9, 12}, {3, 5}};
    for (auto [from, to] : right) {
        at(0, from);
        ed._word_right();
        EXPECT_EQ(pos(), Pos(0, to)) << "right from " << from;
    }
    at(2, 0);
    ed._word_right();
    EXPECT_EQ(pos(), Pos(2, 4));  // a tab belongs to the word
    // A line of spaces has no word start, so the move stops at the line's own edge instead of
    // going on to another line.
    at(3, 4);
    ed._word_left();
    EXPECT_EQ(pos(), Pos(3, 0));
    at(3, 0);
    ed._word_right();
    EXPECT_EQ(pos(), Pos(3, 4));
}

TEST_F(MovementTest, WordMovesCrossLineEndsAndStopAtTheDocumentEdges) {
    set_doc({U"ab", U"cd"});
    // Crossing a line end uses up the whole move: from (1, 0) the cursor stops at the end of "ab"
    // and does not go on to its start.
    at(1, 0);
    ed._word_left();
    EXPECT_EQ(pos(), Pos(0, 2));
    ed._word_right();
    EXPECT_EQ(pos(), Pos(1, 0));
    at(0, 0);
    ed._word_left();
    EXPECT_EQ(pos(), Pos(0, 0));
    at(1, 2);
    ed._word_right();
    EXPECT_EQ(pos(), Pos(1, 2));
}

TEST_F(MovementTest, HorizontalMovesStepOverAFoldedChaptersBody) {
    set_doc({U"# One", U"body", U"more", U"# Two", U"end"});
    EditorAccess::_folded_chapters(ed) = {0};
    EXPECT_EQ(after(KEY_RIGHT, {0, 5}), Pos(3, 0));
    EXPECT_EQ(after(KEY_LEFT, {3, 0}), Pos(0, 5));
    at(0, 5);
    ed._word_right();
    EXPECT_EQ(pos(), Pos(3, 0));
    ed._word_left();
    EXPECT_EQ(pos(), Pos(0, 5));
    EditorAccess::_folded_chapters(ed) = {3};  // a body that runs to the end of the document
    EXPECT_EQ(after(KEY_RIGHT, {3, 5}), Pos(3, 5));
}

// Which folded header's body holds a line, and so where a step up or down lands, is what the
// chapters' body ranges say, on small documents with folds of every kind, stale ones included.
TEST_F(MovementTest, StepsPastFoldedBodiesAgreeWithTheChapterRanges) {
    // The fixed seed gives the same documents and folds on each run, so a failing round number can
    // be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const int n = 1 + static_cast<int>(rng() % 12);
        std::vector<std::u32string> text;
        for (int i = 0; i < n; ++i) text.push_back(rng() % 3 == 0 ? U"# h" : U"x");
        set_doc(text);
        // Folds go on lines whatever their text, which is how entries on lines that are not
        // headers come about.
        for (int i = 0; i < n; ++i)
            if (rng() % 3 == 0) EditorAccess::_folded_chapters(ed).insert(i);
        for (int t = 0; t < n; ++t) {
            std::optional<int> holder;
            int body_end = -1;
            // lower_bound finds the first fold at or after t, so the one before it is the nearest
            // fold strictly above t; a header is never inside its own body. The body's second
            // value is its last line, inclusive.
            if (const auto fold = ed._folded_chapters().lower_bound(t); fold != ed._folded_chapters().begin()) {
                const int header = *std::prev(fold);
                if (const auto body = ed._chapter_body_range(header); body && t <= body->second) {
                    holder = header;
                    body_end = body->second;
                }
            }
            const std::string where = "round " + std::to_string(round) + " line " + std::to_string(t);
            ASSERT_EQ(ed._folded_header_above(t), holder) << where;
            ASSERT_EQ(ed._line_before(t + 1), holder.value_or(t)) << where;
            ASSERT_EQ(ed._line_after(t - 1), !holder ? t : body_end + 1 < n ? body_end + 1 : -1) << where;
        }
        ASSERT_EQ(ed._line_after(n - 1), -1) << "round " << round;
    }
}

// Wrapped at 10 columns, the three lines make six rows: line 0 at offsets 0 and 10 (the space
// at 9 is consumed), line 1 at 0, line 2 hard-cut at 0, 10 and 20.
class VerticalMoveTest : public MovementTest {
protected:
    void SetUp() override {
        screen.resize(24, 12);
        set_doc({U"abcd efgh ijkl", U"0123456789", std::u32string(25, U'z')});
    }
};

TEST_F(VerticalMoveTest, UpAndDownKeepTheGoalColumnWithinTheRow) {
    EXPECT_EQ(after(KEY_UP, {0, 12}), Pos(0, 2));
    at(0, 8);
    // Dropping the goal left by the Up above makes the next Down take 8 from the cursor. Row 1 has
    // only four characters after offset 10, hence 14.
    EditorAccess::_preferred_col(ed).reset();
    ed.move(KEY_DOWN);
    EXPECT_EQ(pos(), Pos(0, 14));  // row 1 is short: end of line 0
    ed.move(KEY_DOWN);
    EXPECT_EQ(pos(), Pos(1, 8));  // the goal column survived
    ed.move(KEY_DOWN);
    EXPECT_EQ(pos(), Pos(2, 8));
    EXPECT_EQ(ed._preferred_col(), 8);
    EditorAccess::_preferred_col(ed).reset();
    EXPECT_EQ(after(KEY_UP, {2, 9}), Pos(1, 9));
    EditorAccess::_preferred_col(ed).reset();
    EXPECT_EQ(after(KEY_UP, {1, 10}), Pos(0, 14));
    // The goal is still 10, but offset 10 already belongs to the next row, so 9 is the furthest
    // column on row 0.
    ed.move(KEY_UP);
    EXPECT_EQ(pos(), Pos(0, 9));  // the consumed space belongs to row 0
}

TEST_F(VerticalMoveTest, AtTheFirstAndLastRowsNothingMovesAndTheGoalIsKept) {
    EditorAccess::_preferred_col(ed) = 4;
    EXPECT_EQ(after(KEY_UP, {0, 3}), Pos(0, 3));
    EXPECT_EQ(after(KEY_DOWN, {2, 23}), Pos(2, 23));
    EXPECT_EQ(ed._preferred_col(), 4);
    // The reverse case: without a goal, a move that goes nowhere must not record one.
    EditorAccess::_preferred_col(ed).reset();
    after(KEY_UP, {0, 3});
    EXPECT_FALSE(ed._preferred_col().has_value());
}

TEST_F(VerticalMoveTest, UpAndDownStayOnAHardCutRow) {
    EditorAccess::_preferred_col(ed).reset();
    EXPECT_EQ(after(KEY_DOWN, {1, 10}), Pos(2, 9));  // not (2, 10), which is the next row
    EditorAccess::_preferred_col(ed).reset();
    at(2, 25);
    ed.move(KEY_UP);
    EXPECT_EQ(pos(), Pos(2, 15));
    ed.move(KEY_UP);
    EXPECT_EQ(pos(), Pos(2, 5));  // Up keeps going up
    ed.move(KEY_UP);
    EXPECT_EQ(pos(), Pos(1, 5));
}

TEST_F(VerticalMoveTest, PageMovesByTextRowsWithTheGoalColumn) {
    EditorAccess::_bar_state(ed) = 0;
    screen.resize(4, 12);  // two text rows
    // With rows numbered 0 to 5, the cursor is on row 5 at column 3. Pages of two rows lead to row
    // 3, then row 1, then row 0, where the move is cut short.
    at(2, 23);
    ed.move(KEY_PPAGE);
    EXPECT_EQ(pos(), Pos(2, 3));
    ed.move(KEY_PPAGE);
    EXPECT_EQ(pos(), Pos(0, 13));
    ed.move(KEY_PPAGE);
    EXPECT_EQ(pos(), Pos(0, 3));
    ed.move(KEY_NPAGE);
    EXPECT_EQ(pos(), Pos(1, 3));
    EditorAccess::_preferred_col(ed).reset();
    EXPECT_EQ(after(KEY_PPAGE, {1, 10}), Pos(0, 10));  // the row's text does not bound a page move
    ed.move(KEY_NPAGE);
    ed.move(KEY_NPAGE);
    ed.move(KEY_NPAGE);
    EXPECT_EQ(pos(), Pos(2, 25));  // the last row, goal column 10 bounded by the line
}

// A page counts as at least one row; otherwise a height of 1 would leave the page keys dead.
TEST_F(VerticalMoveTest, PageMovesStillMoveOnATerminalWithoutTextRows) {
    screen.resize(1, 12);
    at(1, 3);
    ed.move(KEY_NPAGE);
    EXPECT_EQ(pos(), Pos(2, 3));
    ed.move(KEY_PPAGE);
    EXPECT_EQ(pos(), Pos(1, 3));
}

TEST_F(MovementTest, VerticalMovesPassAFoldedChapterAsOneRow) {
    set_doc({U"# One", U"body", U"more", U"# Two"});
    EditorAccess::_folded_chapters(ed) = {0};
    EXPECT_EQ(after(KEY_UP, {3, 2}), Pos(0, 2));
    ed.move(KEY_DOWN);
    EXPECT_EQ(pos(), Pos(3, 2));
}

}  // namespace
}  // namespace quorbel::test
