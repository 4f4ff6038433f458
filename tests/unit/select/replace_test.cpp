/*
 * Runs replace all through its two prompts, the search term and then the replacement, and checks
 * the text, spans, folds, page breaks, cursor and undo stack afterwards. The helper queues the
 * answers before the command starts and requires all of them to be consumed, which also shows how
 * many prompts appeared. A search term that was entered is remembered even when the command is
 * then cancelled or finds nothing.
 */
#include "select_fixture.hpp"
#include "support/document_setup.hpp"
#include "support/editor_access.hpp"

namespace quorbel::test {
namespace {

using Lines = std::vector<std::u32string>;

class ReplaceTest : public SelectTest {
protected:
    // Answers both prompts; "\x1b" cancels one.
    void replace(std::string_view keys) {
        screen.type(keys);
        ed.do_replace();
        EXPECT_TRUE(screen.input.empty());
    }
};

TEST_F(ReplaceTest, ReplacesEveryOccurrenceAsOneStepAndCountsThem) {
    set_doc({U"the cat and the dog", U"no match", U"# the end"}, {{{0, 19, 1}}, {{0, 2, 2}}, {}});
    const Line untouched = ed.lines()[1];
    const LineSpans untouched_spans = ed.fmt_lines()[1];
    set_pagebreaks(ed, {2});
    at(0, 18);
    replace("the\ra\r");
    EXPECT_EQ(doc(), (Lines{U"a cat and a dog", U"no match", U"# a end"}));
    // Inserted text carries no format, even inside a bold span. The new "a" at columns 0 and 10
    // stays plain, which splits the old span 0..19 into 1..10 and 11..15.
    EXPECT_EQ(spans(0), (SpanList{{1, 10, 1}, {11, 15, 1}}));
    EXPECT_TRUE(ed.lines()[1].same(untouched));
    EXPECT_TRUE(ed.fmt_lines()[1].same(untouched_spans));
    EXPECT_EQ(ed.message(), U"Replaced 3 occurrence(s).");
    EXPECT_EQ(ed.search_term(), U"the");
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(0, 15));  // clamped to the shorter line
    EXPECT_EQ(ed.pagebreak_lines(), (std::set<int>{2}));
    EXPECT_TRUE(ed.modified());

    ed.do_undo();
    EXPECT_EQ(doc(), (Lines{U"the cat and the dog", U"no match", U"# the end"}));
    EXPECT_EQ(spans(0), (SpanList{{0, 19, 1}}));
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(0, 18));
}

TEST_F(ReplaceTest, RefusalsAndCancelsChangeNothing) {
    struct Case {
        std::string keys;
        std::u32string msg;
        std::u32string term_after;
    };
    // In the last row the missing term is reported only after the replacement has been entered
    // too.
    const Case cases[] = {
        {"\x1b", U"Replace cancelled.", U"old"},
        {"\x7f\r", U"Empty search term.", U"old"},
        {"\x7fnew\r\x1b", U"Replace cancelled.", U"new"},  // the new term is remembered
        {"\x7fzzz\rq\r", U"'zzz' not found.", U"zzz"},
    };
    for (const Case& c : cases) {
        set_doc({U"old new"});
        EditorAccess::search_term(ed) = U"old";
        replace(c.keys);
        EXPECT_EQ(ed.message(), c.msg);
        EXPECT_EQ(ed.search_term(), c.term_after);
        EXPECT_EQ(doc(), (Lines{U"old new"}));
        EXPECT_TRUE(ed._undo_stack().empty());
    }
}

TEST_F(ReplaceTest, TheRememberedTermIsOfferedAndFoldsStayOnHeadersOnly) {
    set_doc({U"# Tea", U"tea", U"# Te", U"x"});
    EditorAccess::_folded_chapters(ed) = {0, 2};
    EditorAccess::search_term(ed) = U"Te";
    EditorAccess::_sel_anchor(ed) = std::pair{1, 1};
    // The first Return accepts the offered "Te". It matches in both headers but not in "tea",
    // because case counts.
    replace("\rMe\r");
    EXPECT_EQ(doc(), (Lines{U"# Mea", U"tea", U"# Me", U"x"}));
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{0, 2}));
    EXPECT_EQ(ed._sel_anchor(), (std::pair{1, 1}));  // a selection neither limits nor ends it

    // The empty second answer is a valid replacement and deletes each match.
    replace("\x7f# \r\r");  // the headers stop being headers
    EXPECT_EQ(doc(), (Lines{U"Mea", U"tea", U"Me", U"x"}));
    EXPECT_TRUE(ed._folded_chapters().empty());
}

}  // namespace
}  // namespace quorbel::test
