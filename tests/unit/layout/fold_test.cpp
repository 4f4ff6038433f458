/*
 * Checks how chapters, which start at a "# " line, are recognised, folded and unfolded. The fold
 * tests load a document and then put the cursor or the fold set straight into the editor's state.
 * They run a command or a change and read back what it left: the message, the folded header
 * indices, the cursor, the rows of the screen map or the scroll position. Folds are kept by header
 * line index, so an index is valid only for the document it was set on.
 */
#include "layout/chapters.hpp"
#include "support/document_setup.hpp"
#include "layout_fixture.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

namespace quorbel {
namespace {
using test::set_line;

class Fold : public ::testing::Test, public test::LayoutFixture {
protected:
    // At 80 columns the short lines used here take one row each, so row counts equal counts of
    // shown lines.
    Fold() : LayoutFixture(24, 80) {}
    void at(int y, int x) {
        EditorAccess::cy(ed) = y;
        EditorAccess::cx(ed) = x;
    }
};

TEST(Chapters, HeadersAndTitles) {
    struct Case {
        std::u32string line;
        bool header;
        std::u32string title;
    };
    // The space after a single # makes the header; a title of nothing but white space, ideographic
    // or no-break space included, becomes "(untitled)".
    const Case cases[] = {
        {U"# Start", true, U"Start"},
        {U"# ", true, U"(untitled)"},
        {U"#   Spaced out \t ", true, U"Spaced out"},
        {U"# \u3000\u00A0", true, U"(untitled)"},
        {U"#", false, U""},
        {U"#x", false, U""},
        {U"## Two", false, U""},
        {U" # indented", false, U""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_chapter_header(c.line), c.header) << test::show(c.line);
        if (c.header) {
            EXPECT_EQ(chapter_title(c.line), c.title) << test::show(c.line);
        }
    }
}

TEST_F(Fold, ChapterQueries) {
    set_doc({U"pre", U"", U"", U"# Three", U"", U"", U"", U"", U"", U"# Nine", U"", U""});
    EXPECT_EQ(ed._find_chapter_header(3), 3);
    EXPECT_EQ(ed._find_chapter_header(8), 3);
    EXPECT_EQ(ed._find_chapter_header(11), 9);
    EXPECT_EQ(ed._find_chapter_header(1), std::nullopt);
    // Both ends are inclusive: the body of the header at 3 stops at 8, just before the next header
    // at 9.
    EXPECT_EQ(ed._chapter_body_range(3), (std::pair{4, 8}));
    EXPECT_EQ(ed._chapter_body_range(9), (std::pair{10, 11}));

    set_doc({U"# A", U"# B"});
    EXPECT_EQ(ed._chapter_body_range(0), std::nullopt);  // directly followed by a header
    EXPECT_EQ(ed._chapter_body_range(1), std::nullopt);  // the last line
}

TEST_F(Fold, FoldChapterMovesTheCursorOntoTheHeaderAndUnfoldLeavesIt) {
    set_doc({U"intro", U"# X", U"a long body line", U"more", U"# Next"});
    at(2, 10);
    ed.do_fold_chapter();
    EXPECT_EQ(ed.message(), U"Chapter folded: X");
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{1}));
    EXPECT_EQ(ed.cy(), 1);
    EXPECT_EQ(ed.cx(), 3);  // clamped to the header's length
    EXPECT_TRUE(ed._cursor_on_folded_chapter());
    EXPECT_EQ(ed._map().rows().size(), 3u);  // rebuilt at once: intro, the folded row, # Next

    // The cursor now stands on the header, so the same command finds the same chapter and opens
    // it.
    ed.do_fold_chapter();
    EXPECT_EQ(ed.message(), U"Chapter unfolded: X");
    EXPECT_TRUE(ed._folded_chapters().empty());
    EXPECT_EQ(ed.cy(), 1);
    EXPECT_EQ(ed._map().rows().size(), 5u);
}

TEST_F(Fold, RefusalsChangeNothing) {
    set_doc({U"no chapters here", U"# not"});
    set_line(ed, 1, std::u32string(U"#not"));
    at(0, 3);
    EditorAccess::scroll_y(ed) = 0;
    ed.do_fold_chapter();
    EXPECT_EQ(ed.message(), U"Not inside a chapter (chapters start with '# ').");
    ed.do_fold_all_chapters();
    EXPECT_EQ(ed.message(), U"No chapters found (chapters start with '# ').");
    EXPECT_TRUE(ed._folded_chapters().empty());
    EXPECT_EQ(ed.cy(), 0);
    EXPECT_EQ(ed.cx(), 3);
}

TEST_F(Fold, FoldAllFoldsEveryChapterThenUnfoldsThemAll) {
    set_doc({U"pre", U"# One", U"a", U"# Two", U"b"});
    at(1, 0);
    // With one of two chapters already folded, fold-all must fold the other, not open the first.
    ed.do_fold_chapter();
    at(4, 1);
    ed.do_fold_all_chapters();
    EXPECT_EQ(ed.message(), U"All 2 chapters folded.");
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{1, 3}));
    EXPECT_EQ(ed.cy(), 3);  // moved onto its chapter's header
    EXPECT_EQ(ed.cx(), 1);

    // The set is now {1, 2, 3}, yet the message counts the two headers, not the entries.
    EditorAccess::_folded_chapters(ed).insert(2);  // an index that names no header goes with the rest
    ed.do_fold_all_chapters();
    EXPECT_EQ(ed.message(), U"All 2 chapters unfolded.");
    EXPECT_TRUE(ed._folded_chapters().empty());
    EXPECT_EQ(ed.cy(), 3);

    at(0, 2);  // above the first chapter the cursor stays
    ed.do_fold_all_chapters();
    EXPECT_EQ(ed.cy(), 0);
    EXPECT_EQ(ed.cx(), 2);

    // A header without a body still counts as a chapter and folds.
    set_doc({U"# Only"});
    ed.do_fold_all_chapters();
    EXPECT_EQ(ed.message(), U"All 1 chapters folded.");
}

// A page break inside a folded header cuts "# " apart: the line is no header any more, so its
// fold goes and the body shows again.
TEST_F(Fold, AFoldLeavesALineThatStopsBeingAHeader) {
    set_doc({U"# T", U"body"});
    EditorAccess::_folded_chapters(ed) = {0};
    ASSERT_EQ(map().size(), 1u);
    // Two lines replace the range [0, 1), which moves the body from index 1 to 2.
    ed._apply_change(0, 1, LineBlock{{Line(U"#"), Line(U" T")}, {}, {}});
    EXPECT_TRUE(ed._folded_chapters().empty());
    EXPECT_EQ(shown(), (std::vector<test::ShownRow>{{0, 0, U"#"}, {1, 0, U" T"}, {2, 0, U"body"}}));
}

TEST_F(Fold, FoldingScrollsTheCursorIntoView) {
    screen.resize(6, 80);  // 4 text rows
    std::vector<std::u32string> text = {U"# Long"};
    for (int i = 0; i < 30; ++i) text.push_back(U"body");
    text.push_back(U"# After");
    set_doc(text);
    at(25, 0);
    ed._ensure_cursor_visible();
    // The view must have scrolled first, or the final check for 0 would prove nothing.
    EXPECT_GT(ed.scroll_y(), 0);
    // Only two rows remain after this, and the cursor's is row 0.
    ed.do_fold_chapter();
    EXPECT_EQ(ed.cy(), 0);
    EXPECT_EQ(ed.scroll_y(), 0);
}

}  // namespace
}  // namespace quorbel
