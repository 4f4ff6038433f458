#include "layout_fixture.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

class Lookup : public ::testing::Test, public test::LayoutFixture {
protected:
    // Wrap width 10. Rows: 0 (0,0) 1 (0,10) 2 (1,0) 3 (2,0) 4 (2,10) 5 (2,20) 6 (3,0).
    void SetUp() override {
        set_doc({U"abcd efgh ijkl", U"0123456789", U"abcdefghijklmnopqrstuvwxy", U""}, {1, 2});
    }
};

TEST_F(Lookup, RowOfADocumentPosition) {
    struct Case {
        int ly, cx, row;
    };
    const Case cases[] = {
        {0, 0, 0}, {0, 9, 0}, {0, 10, 1}, {0, 14, 1},     // the consumed space belongs to the row before
        {1, 0, 2}, {1, 10, 2},                              // end of line: its last row
        {2, 9, 3}, {2, 10, 4}, {2, 19, 4}, {2, 20, 5}, {2, 25, 5},  // a wrap point belongs to the next row
        {3, 0, 6}, {3, 7, 6},
        {4, 0, 6}, {99, 3, 6},                              // past the last line: the last row
    };
    const auto& sm = map();
    for (const auto& c : cases)
        EXPECT_EQ(Editor::_logical_to_screen_row(c.ly, c.cx, sm), c.row) << "(" << c.ly << ", " << c.cx << ")";
    EXPECT_EQ(Editor::_logical_to_screen_row(0, 0, {}), 0);
    EXPECT_EQ(Editor::_logical_to_screen_row(5, 3, {}), 0);
}

TEST_F(Lookup, HiddenLinesGiveTheirFoldedHeadersRow) {
    set_doc({U"intro", U"# One", U"a", U"b", U"# Two"});
    EditorAccess::_folded_chapters(ed) = {1};
    const auto& sm = map();
    for (int ly : {1, 2, 3})
        for (int cx : {0, 1, 5, 40}) EXPECT_EQ(Editor::_logical_to_screen_row(ly, cx, sm), 1) << ly << "," << cx;
    EXPECT_EQ(Editor::_logical_to_screen_row(4, 0, sm), 2);
}

TEST_F(Lookup, SeparatorCountsOverAClampedRange) {
    struct Case {
        int from, to, count;
    };
    const Case cases[] = {
        {0, 7, 2}, {2, 3, 1}, {3, 4, 1}, {4, 5, 0}, {0, 2, 0},  // breaks above rows 2 and 3
        {3, 3, 0}, {5, 2, 0}, {-4, 3, 1}, {0, 100, 2}, {0, -1, 0},
    };
    const auto& sm = map();
    for (const auto& c : cases)
        EXPECT_EQ(ed._count_separators(sm, c.from, c.to), c.count) << c.from << ".." << c.to;
}

}  // namespace
}  // namespace quorbel
