/*
 * Drives the find command through queued terminal bytes: the answer to the prompt, then arrow keys
 * that step between matches, then a key that ends navigation. That last key stays pending in the
 * editor for the main loop, so the tests read it together with the cursor, the message and the
 * remembered term. Some tests skip the prompt and call the navigation loop or the single search
 * steps directly, after setting the state these start from. Positions are pairs of line and
 * column, both counted from 0.
 */
#include "select_fixture.hpp"

#include "core/key_codes.hpp"
#include "support/editor_access.hpp"

namespace quorbel::test {
namespace {

using Lines = std::vector<std::u32string>;

constexpr std::string_view RIGHT = "\x1b[C", LEFT = "\x1b[D";

class FindTest : public SelectTest {
protected:
    // Runs the find command on the keys given; the key that ends navigation is left pending.
    void find(std::string_view keys) {
        screen.type(keys);
        ed.do_find();
    }
    std::pair<int, int> cursor() const { return {ed.cy(), ed.cx()}; }
};

TEST_F(FindTest, FindsForwardThenStepsWithLeftAndRight) {
    set_doc({U"aaaa"});
    // The first search starts one column right of the cursor, so from column 0 it finds the
    // overlapping match at 1, and the Right key then moves on to 2.
    find(std::string("aa\r") + std::string(RIGHT) + "x");
    EXPECT_EQ(cursor(), std::pair(0, 2));
    EXPECT_EQ(ed._pending_main_ch(), 'x');
    EXPECT_EQ(ed.message(), U"Found 'aa' at line 1  (\u2190 prev  \u2192 next)");
    EXPECT_EQ(ed.search_term(), U"aa");
    EXPECT_TRUE(screen.input.empty());

    // Each further key moves from where the last one left the cursor; wrapping round the one
    // line finds the occurrence left of the cursor.
    struct Step {
        std::string_view key;
        int col;
    };
    // The matches of "aa" start at 0, 1 and 2. From 2, Right wraps to 0 and then reaches 1; Left
    // goes back to 0, wraps to 2 and then reaches 1.
    const Step steps[] = {{RIGHT, 0}, {RIGHT, 1}, {LEFT, 0}, {LEFT, 2}, {LEFT, 1}};
    for (const Step& s : steps) {
        // -1 means that no key is pending. Without the reset, the Up key left by the round before
        // could satisfy the check below by itself.
        EditorAccess::_pending_main_ch(ed) = -1;
        screen.type(s.key);
        screen.type("\x1b[A");  // Up ends navigation and is handed on
        ed._find_navigate_loop();
        EXPECT_EQ(cursor(), std::pair(0, s.col));
        EXPECT_EQ(ed._pending_main_ch(), KEY_UP);
    }
}

TEST_F(FindTest, SearchesWrapRoundTheDocument) {
    struct Case {
        const char* what;
        Lines doc;
        std::pair<int, int> from;
        bool forward;
        std::pair<int, int> want;
    };
    const Case cases[] = {
        {"next on a later line", {U"x ha", U"no", U"ha ha"}, {0, 3}, true, {2, 0}},
        {"next wraps to the first line", {U"ha", U"no", U"x ha"}, {2, 3}, true, {0, 0}},
        {"only left of the cursor on its line", {U"ha x", U"no"}, {0, 3}, true, {0, 0}},
        {"the only one, under the cursor", {U"no", U"x ha"}, {1, 2}, true, {1, 2}},
        {"previous: adjacent occurrences", {U"hahaha"}, {0, 4}, false, {0, 2}},
        {"previous: inside an occurrence", {U"xhay"}, {0, 2}, false, {0, 1}},
        {"previous from column 0 goes up", {U"ha ha", U"ha"}, {1, 0}, false, {0, 3}},
        {"previous wraps to the last line", {U"no", U"ha", U"ha ha"}, {0, 0}, false, {2, 3}},
        {"previous: only right of the cursor", {U"x ha"}, {0, 0}, false, {0, 2}},
    };
    for (const Case& c : cases) {
        set_doc(c.doc);
        EditorAccess::search_term(ed) = U"ha";
        at(c.from.first, c.from.second);
        // Both directions leave out the cursor's own column at first. In "hahaha" from column 4
        // the previous match may start at 3 at the latest, which gives 2. From column 0 the limit
        // is -1, so nothing on that line qualifies and the search goes up. A sole match under the
        // cursor is found again after a full lap.
        if (c.forward)
            ed._find_next(ed.cy(), ed.cx() + 1);
        else
            ed._find_prev(ed.cy(), ed.cx() - 1);
        EXPECT_EQ(cursor(), c.want) << c.what;
        EXPECT_EQ(ed.message().substr(0, 9), U"Found 'ha") << c.what;
    }
}

TEST_F(FindTest, NotFoundLeavesTheCursorAndNavigationGoesOn) {
    set_doc({U"one", U"Word two"});
    at(0, 1);
    // The term does not match "Word" because case counts. Both arrows are still consumed after the
    // failure, and only Escape ends the loop and stays pending as 27.
    find(std::string("word\r") + std::string(RIGHT) + std::string(LEFT) + "\x1b");
    EXPECT_EQ(cursor(), std::pair(0, 1));
    EXPECT_EQ(ed.message(), U"'word' not found.");
    EXPECT_EQ(ed._pending_main_ch(), 27);
    EXPECT_TRUE(screen.input.empty() && ed._pushed_back_bytes().empty());
}

TEST_F(FindTest, CancelAndEmptyTermDoNotSearch) {
    set_doc({U"abc abc"});
    EditorAccess::search_term(ed) = U"abc";
    find("\x1b");
    EXPECT_EQ(ed.message(), U"Find cancelled.");
    // One delete byte empties the whole offered term, so Return then submits nothing. The
    // remembered term must survive that.
    find("\x7f\r");
    EXPECT_EQ(ed.message(), U"Empty search term.");
    EXPECT_EQ(ed.search_term(), U"abc");
    EXPECT_EQ(cursor(), std::pair(0, 0));
    EXPECT_EQ(ed._pending_main_ch(), -1);
    find("\rq");  // the remembered term is offered
    EXPECT_EQ(cursor(), std::pair(0, 4));
}

TEST_F(FindTest, AMatchInAFoldedChapterUnfoldsIt) {
    set_doc({U"# One", U"body", U"# Two", U"needle"});
    EditorAccess::_folded_chapters(ed) = {0, 2};
    find("needle\rq");
    EXPECT_EQ(cursor(), std::pair(3, 0));
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{0}));
    find("\x7f# One\rq");  // a match on a header leaves its fold alone
    EXPECT_EQ(cursor(), std::pair(0, 0));
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{0}));
}

TEST_F(FindTest, FindChangesNeitherTheDocumentNorTheSelection) {
    set_doc({U"abc", U"xbc"}, {{{0, 3, 1}}, {}});
    EditorAccess::_sel_anchor(ed) = std::pair{0, 0};
    // The search starts at column 3, past the "bc" on this line, and so lands on the next line,
    // which has no spans.
    at(0, 2);
    find("bc\rq");
    EXPECT_EQ(cursor(), std::pair(1, 1));
    EXPECT_EQ(ed._sel_anchor(), (std::pair{0, 0}));
    EXPECT_FALSE(ed.modified());
    EXPECT_TRUE(ed._undo_stack().empty());
    EXPECT_EQ(ed._cur_fmt(), 0);  // follows the new position
}

// In a long paragraph, stored in chunks, a term that straddles a chunk edge is found like any
// other, forward and back.
TEST_F(FindTest, FindsATermAcrossAChunkEdgeOfALongParagraph) {
    std::u32string text(30'000, U'.');
    set_doc({text});
    std::vector<std::size_t> edges;
    std::size_t at = 0;
    // Adds up the piece lengths, so edges holds the column at which each stored piece ends. With
    // three or more pieces the first two edges lie inside the text.
    ed.lines()[0].for_each_stored_piece(0, text.size(), [&](auto p) { edges.push_back(at += p.size()); });
    ASSERT_GE(edges.size(), 3u);
    // The first term is split as "ne" and "edle", the second as "needl" and "e".
    const std::size_t first = edges[0] - 2, second = edges[1] - 5;
    text.replace(first, 6, U"needle");
    text.replace(second, 6, U"needle");
    // The terms overwrite dots without changing the length, so the edges measured on the plain
    // dots are taken to hold for this text as well.
    set_doc({U"top", text});
    find("needle\rx");
    EXPECT_EQ(cursor(), std::pair(1, static_cast<int>(first)));
    EditorAccess::_pending_main_ch(ed) = -1;
    screen.type(RIGHT);
    screen.type("x");
    ed._find_navigate_loop();
    EXPECT_EQ(cursor(), std::pair(1, static_cast<int>(second)));
    EditorAccess::_pending_main_ch(ed) = -1;
    screen.type(LEFT);
    screen.type("x");
    ed._find_navigate_loop();
    EXPECT_EQ(cursor(), std::pair(1, static_cast<int>(first)));
}

}  // namespace
}  // namespace quorbel::test
