#include "layout_fixture.hpp"

#include <gtest/gtest.h>

#include "config/settings.hpp"
#include "support/editor_access.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace quorbel {
namespace {

using test::LayoutFixture;

std::vector<std::u32string> numbered(int n) {
    std::vector<std::u32string> v;
    for (int i = 0; i < n; ++i) v.push_back(U"line " + utf8_decode(std::to_string(i)));
    return v;
}

// The text row (counted from the top of the text area) on which the cursor's row stands at the
// scroll position; in typewriter mode blank rows above the document fill up to the typewriter row.
int cursor_text_row(Editor& ed) {
    const auto& sm = ed._build_screen_map();
    const int c = Editor::_logical_to_screen_row(ed.cy(), ed.cx(), sm);
    const int row = c - ed.scroll_y() + ed._count_separators(sm, ed.scroll_y(), c + 1);
    return ed._typewriter() ? std::max(row, std::max(0, ed.edit_rows() - 2)) : row;
}

TEST(Viewport, BarStatesGiveTextRowsAndCycle) {
    LayoutFixture f(24, 80);
    struct Case {
        int state, edit_rows, cursor_row;  // cursor at (0, 0): terminal row of text row 0
    };
    const Case cases[] = {{0, 22, 1}, {1, 23, 0}, {2, 24, 0}, {3, 23, 1}, {0, 22, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(f.ed._bar_state(), c.state);
        EXPECT_EQ(f.ed.edit_rows(), c.edit_rows) << "state " << c.state;
        f.screen.cursor_y = -1;
        f.ed._place_cursor();
        EXPECT_EQ(f.screen.cursor_y, c.cursor_row) << "state " << c.state;
        EXPECT_EQ(f.screen.cursor_x, TEXT_MARGIN);
        f.ed.do_toggle_bars();
    }
}

TEST(Viewport, NormalModeScrollsJustEnough) {
    LayoutFixture f(7, 40);  // 5 text rows
    Editor& ed = f.ed;
    f.set_doc(numbered(20));
    ed._ensure_cursor_visible();
    EXPECT_EQ(ed.scroll_y(), 0);

    EditorAccess::cy(ed) = 4;  // the last text row
    ed._ensure_cursor_visible();
    EXPECT_EQ(ed.scroll_y(), 0);
    EditorAccess::cy(ed) = 5;  // one row further scrolls by one
    ed._ensure_cursor_visible();
    EXPECT_EQ(ed.scroll_y(), 1);
    EXPECT_EQ(cursor_text_row(ed), 4);

    EditorAccess::cy(ed) = 12;  // far below: the cursor's row lands on the last text row
    ed._ensure_cursor_visible();
    EXPECT_EQ(ed.scroll_y(), 8);
    EditorAccess::cy(ed) = 2;  // above the view: the cursor's row becomes the first shown row
    ed._ensure_cursor_visible();
    EXPECT_EQ(ed.scroll_y(), 2);
    EditorAccess::cy(ed) = 3;  // inside the view: nothing moves
    ed._ensure_cursor_visible();
    EXPECT_EQ(ed.scroll_y(), 2);

    EditorAccess::cy(ed) = 19;  // the last row keeps the end-of-document row below it in view
    ed._ensure_cursor_visible();
    EXPECT_EQ(cursor_text_row(ed), 3);
    EXPECT_EQ(ed.scroll_y(), 16);
}

TEST(Viewport, SeparatorsScrollWithTheirRows) {
    LayoutFixture f(7, 40);  // 5 text rows
    Editor& ed = f.ed;
    f.set_doc(numbered(20), {1, 6});

    // Display lines: 0 row0, 1 sep, 2 row1, 3 row2, 4 row3, 5 row4, 6 row5, 7 sep, 8 row6.
    EditorAccess::cy(ed) = 4;  // text row 5 of the document: just below the view
    ed._ensure_cursor_visible();
    EXPECT_EQ(ed.scroll_y(), 1);  // row 0 leaves; row 1 shows with its separator on top
    EXPECT_EQ(cursor_text_row(ed), 4);

    EditorAccess::cy(ed) = 6;  // needs two more display lines: row 1 and its separator leave together
    ed._ensure_cursor_visible();
    EXPECT_EQ(ed.scroll_y(), 3);
    EXPECT_EQ(cursor_text_row(ed), 4);

    EditorAccess::cy(ed) = 1;  // jump above: the separator is text row 0 and the cursor's row text row 1
    ed._ensure_cursor_visible();
    EXPECT_EQ(ed.scroll_y(), 1);
    EXPECT_EQ(cursor_text_row(ed), 1);
}

TEST(Viewport, TypewriterKeepsTheCursorOnTheSecondToLastTextRow) {
    LayoutFixture f(12, 40);  // 10 text rows, T = 8
    Editor& ed = f.ed;
    f.set_doc(numbered(40), {20, 30});
    EditorAccess::_typewriter(ed) = true;
    for (int y : {0, 3, 8, 9, 19, 20, 21, 30, 39}) {
        EditorAccess::cy(ed) = y;
        ed._ensure_cursor_visible();
        EXPECT_EQ(cursor_text_row(ed), 8) << "line " << y;
        f.ed._place_cursor();
        EXPECT_EQ(f.screen.cursor_y, 9) << "line " << y;  // below the title bar
    }
    EditorAccess::cy(ed) = 3;
    ed._ensure_cursor_visible();
    EXPECT_EQ(ed.scroll_y(), 0);  // near the start, blank rows fill the space above

    for (int rows : {3, 4}) {  // one or two text rows: T is 0
        f.screen.resize(rows, 40);
        EditorAccess::cy(ed) = 25;
        ed._ensure_cursor_visible();
        EXPECT_EQ(cursor_text_row(ed), 0);
    }
}

TEST(Viewport, TypewriterToggleShowsAndRemembersItsState) {
    LayoutFixture f;
    f.ed.do_typewriter_toggle();
    EXPECT_TRUE(f.ed._typewriter());
    EXPECT_EQ(f.ed.message(), U"Typewriter mode ON");
    auto saved = [] {
        const Settings cfg = load_config();
        const SettingValue* v = cfg.find("typewriter");
        return v ? std::optional<SettingValue>(*v) : std::nullopt;
    };
    EXPECT_EQ(saved(), SettingValue(true));
    f.ed.do_typewriter_toggle();
    EXPECT_FALSE(f.ed._typewriter());
    EXPECT_EQ(f.ed.message(), U"Typewriter mode off");
    EXPECT_EQ(saved(), SettingValue(false));

    // A settings file that cannot be written changes nothing but the memory of the choice.
    std::filesystem::remove_all(f.home.path() / ".config");
    std::ofstream(f.home.path() / ".config") << "not a directory";
    f.ed.do_typewriter_toggle();
    EXPECT_TRUE(f.ed._typewriter());
    EXPECT_EQ(f.ed.message(), U"Typewriter mode ON");
}

// Where the terminal cursor stands for a document position: screen row y, column x.
struct CursorCase {
    int ly, cx, y, x;
};

template <std::size_t N>
void expect_cursor_cells(LayoutFixture& f, const CursorCase (&cases)[N]) {
    for (const auto& c : cases) {
        EditorAccess::cy(f.ed) = c.ly;
        EditorAccess::cx(f.ed) = c.cx;
        f.ed._ensure_cursor_visible();
        f.ed._place_cursor();
        EXPECT_EQ(f.screen.cursor_y, c.y) << c.ly << "," << c.cx;
        EXPECT_EQ(f.screen.cursor_x, c.x) << c.ly << "," << c.cx;
    }
}

TEST(Viewport, CursorColumnOnWrappedRowsAndListItems) {
    LayoutFixture f(10, 12);  // wrap width 10
    f.set_doc({U"abcd efgh ijkl", U"- abcdefghijklmnop"});
    const CursorCase cases[] = {
        {0, 3, 1, 4}, {0, 12, 2, 3},   // the continuation row starts at offset 10
        {1, 5, 3, 6}, {1, 14, 4, 7},   // a list item's continuation row is drawn two further right
    };
    expect_cursor_cells(f, cases);
}

TEST(Viewport, CursorStandsOnItsCharactersCell) {
    LayoutFixture f(10, 12);  // wrap width 10
    // Rows: 1-2 the ideographs (five to a row), 3 the decomposed accent, 4-5 the list item.
    f.set_doc({U"一二三四五六七", U"cafe\u0301", U"- 一二三四五六"});
    const CursorCase cases[] = {
        {0, 2, 1, 5}, {0, 5, 2, 1}, {0, 6, 2, 3}, {0, 7, 2, 5},  // two cells each
        {1, 3, 3, 4}, {1, 4, 3, 5}, {1, 5, 3, 5},                // the mark takes no cell
        {2, 3, 4, 5}, {2, 7, 5, 5},                              // continuation two further right
    };
    expect_cursor_cells(f, cases);
}

// Whatever the terminal size, bar state and mode, scrolling leaves the cursor's row in the
// view whenever the view has room for it, and never addresses a cell off the screen.
TEST(Viewport, TinyTerminalsKeepTheCursorInView) {
    std::mt19937 rng(7);
    std::vector<std::u32string> text;
    for (int i = 0; i < 30; ++i) text.push_back(std::u32string(rng() % 25, U'x') + U" y");
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 10}, {0, 10}, {3, 0}, {0, 0}, {4, 2}, {5, 30}};
    for (auto [rows, cols] : sizes) {
        for (int state = 0; state < 4; ++state) {
            for (bool typewriter : {false, true}) {
                LayoutFixture f(rows, cols);
                Editor& ed = f.ed;
                f.set_doc(text, {0, 3, 4, 17});
                EditorAccess::_bar_state(ed) = state;
                EditorAccess::_typewriter(ed) = typewriter;
                for (int step = 0; step < 60; ++step) {
                    EditorAccess::cy(ed) = static_cast<int>(rng() % 30);
                    EditorAccess::cx(ed) = static_cast<int>(rng() % (ed.lines()[static_cast<std::size_t>(ed.cy())].size() + 1));
                    ed._ensure_cursor_visible();
                    const auto& sm = ed._build_screen_map();
                    const int c = Editor::_logical_to_screen_row(ed.cy(), ed.cx(), sm);
                    ASSERT_GE(ed.scroll_y(), 0);
                    ASSERT_LE(ed.scroll_y(), c);
                    const int row = cursor_text_row(ed);
                    ASSERT_GE(row, 0);
                    if (ed.edit_rows() >= 2) {
                        ASSERT_LT(row, ed.edit_rows()) << rows << "x" << cols << " state " << state;
                    }
                    f.screen.cursor_y = f.screen.cursor_x = -7;
                    ed._place_cursor();
                    if (f.screen.cursor_y != -7) {
                        ASSERT_LT(f.screen.cursor_y, rows);
                        ASSERT_LT(f.screen.cursor_x, cols);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace quorbel
