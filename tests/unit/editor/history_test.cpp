// The undo history against the document it restores: each command undone gives back exactly
// the state before it, and long random sessions of edits, undo and redo keep the screen map
// equal to a rebuilt one and end, undone, on the document they started from.
#include "editor/editor.hpp"
#include "layout/chapters.hpp"
#include "support/document_setup.hpp"
#include "support/fake_process_runner.hpp"
#include "support/memory_screen.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_home.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace quorbel::test {
namespace {

// What an undo must give back exactly.
struct State {
    // A saved state is compared after the editor has moved on, so the parts are held by value. The
    // default comparison takes in each member, so one added here is checked too. Message,
    // selection and modified flag are not part of it.
    LineStore lines;
    SpanLists spans;
    LineSet breaks;
    LineSet folds;
    int cy, cx;
    friend bool operator==(const State&, const State&) = default;
};

class HistoryTest : public ::testing::Test {
protected:
    TempHome home;
    testing::TempDir dir;
    // The screen stands before ed because members are built in order and the editor takes the
    // screen when constructed.
    MemoryScreen screen{20, 40};
    Editor ed{screen, std::nullopt};
    FakeProcessRunner tools;  // no clipboard tool: the internal clipboard serves

    void SetUp() override {
        EditorAccess::_clipboard_runner(ed) = &tools;
        EditorAccess::_clipboard_env(ed) = env_of({});
        EditorAccess::filepath(ed) = dir / "doc.odt";
        // The internal clipboard is reached without an editor, so its text, formats and breaks
        // outlive one and must be emptied between tests. TearDown runs the same steps so that
        // nothing copied here reaches a later test.
        EditorAccess::_internal_clipboard().clear();
        EditorAccess::_internal_clipboard_fmt().clear();
        EditorAccess::_internal_clipboard_pbl().clear();
    }
    void TearDown() override { SetUp(); }

    State state() const {
        return {ed.lines(), ed.fmt_lines(), ed.pagebreak_lines(), ed._folded_chapters(), ed.cy(), ed.cx()};
    }
    // The map as the editor keeps it equals the one a fresh build gives.
    void expect_map_as_rebuilt(const std::string& where) {
        // Building first brings the kept map up to date with the edits. Its rows, starts and
        // separators are then copied, because the second build replaces them. Without the
        // invalidation that build could hand back the same map, and the comparison would prove
        // nothing.
        ed._build_screen_map();
        const std::vector<ScreenRow> rows(ed._map().rows());
        const std::vector<int> starts(ed._map().line_starts());
        const RowPositions seps = ed._map().separator_prefix();
        ASSERT_TRUE(ed._map().check_invariant()) << where;
        ed._invalidate_map();
        ed._build_screen_map();
        ASSERT_EQ(ed._map().rows(), rows) << where;
        ASSERT_EQ(ed._map().line_starts(), starts) << where;
        ASSERT_EQ(ed._map().separator_prefix(), seps) << where;
    }
};

// Every command whose record holds a range of lines, on a document with a fold and page
// breaks around the edit: undo restores text, spans, breaks, folds and cursor exactly.
TEST_F(HistoryTest, UndoOfEachCommandRestoresTheWholeState) {
    testing::write_file(dir / "in.txt", "inserted\nlines");
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<void()> command;
        std::size_t steps = 1;  // a paste over a selection deletes it as a step of its own
    };
    const Case cases[] = {
        {"paste lines", [&] { EditorAccess::_internal_clipboard() = {Line(U"X"), Line(U"Y")}; EditorAccess::_internal_clipboard_fmt() = {LineSpans(), LineSpans()}; EditorAccess::cy(ed) = 2; EditorAccess::cx(ed) = 3; },
         [&] { ed.do_paste(); }},
        {"paste over a selection", [&] { EditorAccess::_internal_clipboard() = {Line(U"Z")}; EditorAccess::_sel_anchor(ed) = std::pair{1, 1}; EditorAccess::cy(ed) = 3; EditorAccess::cx(ed) = 2; },
         [&] { ed.do_paste(); }, 2},
        {"delete selection", [&] { EditorAccess::_sel_anchor(ed) = std::pair{1, 2}; EditorAccess::cy(ed) = 4; EditorAccess::cx(ed) = 1; }, [&] { ed._delete_selection(); }},
        {"replace all", [&] { screen.type("\x7f" "o\rOO\r"); }, [&] { ed.do_replace(); }},
        {"insert document", [&] { EditorAccess::cy(ed) = 2; EditorAccess::cx(ed) = 2; screen.type("in\r"); }, [&] { ed.do_insert_document(); }},
        {"page break", [&] { EditorAccess::cy(ed) = 2; EditorAccess::cx(ed) = 3; }, [&] { ed.insert_pagebreak(); }},
        {"page break at a line start", [&] { EditorAccess::cy(ed) = 3; EditorAccess::cx(ed) = 0; }, [&] { ed.insert_pagebreak(); }},
        {"delete line", [&] { EditorAccess::cy(ed) = 3; EditorAccess::cx(ed) = 2; }, [&] { ed.delete_line(); }},
        {"format selection", [&] { EditorAccess::_sel_anchor(ed) = std::pair{1, 0}; EditorAccess::cy(ed) = 3; EditorAccess::cx(ed) = 4; },
         [&] { ed._apply_fmt_to_selection(FMT_ITALIC); }},
    };
    for (const Case& c : cases) {
        set_document(ed, {U"# One", U"bold words", U"plain two", U"third line", U"four", U"# Two", U"body", U"# Three", U"end"},
                     {{}, {{0, 4, FMT_BOLD}}, {}, {{2, 5, FMT_ITALIC}}}, {1, 3, 7});
        EditorAccess::_folded_chapters(ed) = {5};
        EditorAccess::_undo_stack(ed).clear();
        EditorAccess::_redo_stack(ed).clear();
        EditorAccess::_sel_anchor(ed).reset();
        ed._build_screen_map();
        c.setup();
        const State before = state();
        c.command();
        ASSERT_EQ(ed._undo_stack().size(), c.steps) << c.name;
        const State after = state();
        ASSERT_NE(after, before) << c.name;
        for (std::size_t i = 0; i < c.steps; ++i) ed.do_undo();
        EXPECT_EQ(state(), before) << c.name;
        expect_map_as_rebuilt(c.name);
        for (std::size_t i = 0; i < c.steps; ++i) ed.do_redo();
        EXPECT_EQ(state(), after) << c.name;
        expect_map_as_rebuilt(c.name);
        EXPECT_TRUE(ed._doc().check_invariant()) << c.name;
    }
}

// Replace all changes scattered lines: its record holds those lines, runs of near ones
// together, and none of the lines between; undo and redo still give back every state exactly.
TEST_F(HistoryTest, ReplaceAllHoldsOnlyTheLinesItChanged) {
    std::vector<std::u32string> text(40, U"plain line");
    text[2] = U"a cat here";
    text[4] = U"cat";
    text[30] = U"# cat chapter";
    text[35] = U"# End";
    text[38] = U"hidden cat";
    set_document(ed, text, {{}, {}, {{0, 5, FMT_BOLD}}}, {3, 20, 31});
    EditorAccess::_folded_chapters(ed) = {35};
    ed._set_cursor(10, 3);
    ed._build_screen_map();
    const State before = state();
    // The literal is in two parts because a hex escape takes every hex digit after it: written as
    // one, the c and a of cat would be read as part of the character.
    screen.type("\x7f" "cat\rdog\r");
    ed.do_replace();
    ASSERT_EQ(ed.message(), U"Replaced 4 occurrence(s).");
    const State after = state();

    ASSERT_EQ(ed._undo_stack().size(), 1u);
    const UndoSnapshot& record = ed._undo_stack().back();
    std::vector<std::pair<int, std::size_t>> ranges{{record.lo, record.before.block.lines.size()}};
    for (const UndoStretch& s : record.more) ranges.emplace_back(s.lo, s.before.lines.size());
    EXPECT_EQ(ranges, (std::vector<std::pair<int, std::size_t>>{{2, 3}, {30, 1}, {38, 1}}));
    EXPECT_EQ(ed.lines()[4], std::u32string(U"dog"));

    ed.do_undo();
    EXPECT_EQ(state(), before);
    expect_map_as_rebuilt("undo");
    ed.do_redo();
    EXPECT_EQ(state(), after);
    expect_map_as_rebuilt("redo");
}

// Random sessions over chapters, folds, page breaks and formats: after every step the map
// equals a rebuilt one; undoing everything gives back the starting document exactly.
TEST_F(HistoryTest, RandomSessionsUndoToTheStartAndKeepTheMapAsRebuilt) {
    const std::u32string words[] = {U"ab", U"cdefg", U" ", U"hijklmnopqrs", U"- ", U"x y", U""};
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::mt19937 rng(seed);
        // Reducing the generator's output directly, not through a library distribution, gives a
        // seed the same numbers with each standard library. n must be above 0.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        std::vector<std::u32string> text;
        std::vector<SpanList> spans;
        std::set<int> breaks;
        for (int i = 0, n = 3 + pick(25); i < n; ++i) {
            std::u32string s = pick(4) == 0 ? U"# " : U"";
            for (int k = pick(5); k > 0; --k) s += words[pick(7)];
            // The span leaves out the first and last character, so it needs three or more: with
            // size 3 it is {1, 2}. Formats run from 1 to 3.
            spans.push_back(s.size() > 2 && pick(2) ? SpanList{{1, static_cast<int>(s.size()) - 1, 1 + pick(3)}} : SpanList{});
            text.push_back(std::move(s));
            if (pick(5) == 0) breaks.insert(i);
        }
        set_document(ed, text, spans, breaks);
        EditorAccess::_undo_stack(ed).clear();
        EditorAccess::_redo_stack(ed).clear();
        const State start = state();
        // The column may be one past the last character, the place to append; the + 1 also keeps
        // pick from being called with 0 on an empty line.
        auto position = [&] {
            const int y = pick(static_cast<int>(ed.lines().size()));
            return std::pair{y, pick(static_cast<int>(ed.lines()[static_cast<std::size_t>(y)].size()) + 1)};
        };
        int edits = 0;
        for (int step = 0; step < 150; ++step) {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            const auto [y, x] = position();
            // Undo and redo move a record between the stacks and leave the sum alone. An edit that
            // discards one redo record and adds its own leaves it alone too, so edits may come out
            // too low, but undo and redo do not raise it.
            const std::size_t depth = ed._undo_stack().size() + ed._redo_stack().size();
            const int what = pick(12);
            if (what < 10) ed._set_cursor(y, what == 9 ? 0 : x);
            switch (what) {
            case 0: ed.insert_char(pick(3) ? U'q' : U'#'); break;
            case 1: ed.insert_char(U' '); break;
            case 2: ed.insert_newline(); break;
            case 3: ed.backspace(); break;
            case 4: ed.delete_char(); break;
            case 5: ed.delete_line(); break;
            case 6: ed.insert_pagebreak(); break;
            case 7: {
                EditorAccess::_sel_anchor(ed) = position();
                if (pick(2)) ed.do_copy();
                else ed._delete_selection();
                // Left set, the anchor would make a later paste replace a selection that no step
                // chose.
                EditorAccess::_sel_anchor(ed).reset();
                break;
            }
            case 8: ed.do_paste(); break;
            case 9: ed.do_fold_chapter(); break;
            case 10: ed.do_undo(); break;
            default: ed.do_redo(); break;
            }
            if (ed._undo_stack().size() + ed._redo_stack().size() != depth) ++edits;
            ASSERT_TRUE(ed._doc().check_invariant()) << where;
            ASSERT_FALSE(ed._folded_header_above(ed.cy())) << where << ": the cursor rests in a folded body";
            // An edit can turn a header into plain text or remove it, and its fold has to go with
            // it. The range test comes first, so the line lookup stays inside the document.
            for (int f : ed._folded_chapters()) ASSERT_TRUE(f < static_cast<int>(ed.lines().size()) && is_chapter_header(ed.lines()[static_cast<std::size_t>(f)])) << where;
            expect_map_as_rebuilt(where);
        }
        ASSERT_GT(edits, 50) << "seed " << seed;
        while (!ed._undo_stack().empty()) ed.do_undo();
        // Getting back here needs a record of every change in the session. Cursor and folds are
        // not compared, as steps may have moved the one and set the other before the first edit.
        EXPECT_EQ(ed.lines(), start.lines) << "seed " << seed;
        EXPECT_EQ(ed.fmt_lines(), start.spans) << "seed " << seed;
        EXPECT_EQ(ed.pagebreak_lines(), start.breaks) << "seed " << seed;
        expect_map_as_rebuilt("seed " + std::to_string(seed) + " undone");
    }
}

}  // namespace
}  // namespace quorbel::test
