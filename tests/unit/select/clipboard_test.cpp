/*
 * Runs copy, cut and paste against fake clipboard tools and checks the document, spans, page
 * breaks, cursor, message and undo stack. A copy fills the editor's internal clipboard and offers
 * the joined text to a tool. A paste asks the tools first: text equal to the internal copy brings
 * back its spans and page breaks, other text goes in without them, and the internal copy is used
 * when no tool answers. The internal clipboard is not tied to one document, so it outlives
 * set_doc(), and a test sets both sources before it pastes.
 */
#include "select_fixture.hpp"
#include "support/document_setup.hpp"

#include "core/document_limit.hpp"
#include "support/editor_access.hpp"

namespace quorbel::test {
namespace {

using Lines = std::vector<std::u32string>;

// Sets up the two sources a paste chooses between: what the tools print and what the internal
// clipboard holds. Setting them to equal or different text decides whether a paste counts as the
// editor's own copy.
class ClipboardTest : public SelectTest {
protected:
    // Every copy tool takes the text, every paste tool prints `answer`.
    void tools_answer(std::optional<std::string> answer) {
        // A call with input is a copy and succeeds; a call without input is a paste. With no
        // answer, paste tools count as not installed, which differs from an empty answer. The
        // answer is captured by value because the handler is called long after this method has
        // returned.
        tools.respond = [answer](const FakeProcessRunner::Call& c) {
            if (c.input) return FakeProcessRunner::ok();
            return answer ? FakeProcessRunner::ok(*answer) : FakeProcessRunner::not_found();
        };
    }
    // The three parts describe one copy: fmts[i] belongs to pieces[i], and pbl holds piece
    // indexes, not document lines. They are replaced together so that nothing of an earlier copy
    // remains.
    void internal(std::vector<std::u32string> pieces, std::vector<SpanList> fmts, std::set<int> pbl = {}) {
        EditorAccess::_internal_clipboard().assign(pieces.begin(), pieces.end());
        EditorAccess::_internal_clipboard_fmt().assign(fmts.begin(), fmts.end());
        EditorAccess::_internal_clipboard_pbl() = std::move(pbl);
    }
};

TEST_F(ClipboardTest, CopyTakesPiecesSpansAndPageBreaksOfTheSelection) {
    set_doc({U"abcdef", U"gh", U"ij", U"kl"}, {{{0, 4, 1}, {5, 6, 2}}, {{0, 2, 3}}, {{0, 1, 1}}});
    set_pagebreaks(ed, {0, 1, 3});
    select(0, 3, 2, 0);
    ed.do_copy();
    EXPECT_EQ(clipboard_pieces(), (Lines{U"def", U"gh", U""}));
    EXPECT_EQ(clipboard_spans(), (std::vector<SpanList>{{{0, 1, 1}, {2, 3, 2}}, {{0, 2, 3}}, {}}));
    EXPECT_EQ(Editor::_internal_clipboard_pbl(), (std::set<int>{0, 1}));
    // Line ends count as characters: 3 + 1 + 2 + 1 + 0 = 7.
    EXPECT_EQ(ed.message(), U"Copied 7 character(s) (internal clipboard \u2014 no system clipboard found).");
    EXPECT_FALSE(ed._sel_anchor());
    EXPECT_FALSE(ed.modified());
    EXPECT_TRUE(ed._undo_stack().empty());
    ASSERT_EQ(tools.calls.size(), 1u);  // pbcopy only, with the joined text
    EXPECT_EQ(tools.calls[0].input, std::optional<std::string>("def\ngh\n"));
}

TEST_F(ClipboardTest, CopyWithinALineAndAToolThatTakesIt) {
    tools_answer(std::nullopt);
    set_doc({U"Hello world"}, {{{0, 8, 1}}});
    select(0, 6, 0, 11);
    ed.do_copy();
    EXPECT_EQ(clipboard_pieces(), (Lines{U"world"}));
    // The span {0, 8} reaches two characters into the selection, which starts at 6.
    EXPECT_EQ(clipboard_spans(), (std::vector<SpanList>{{{0, 2, 1}}}));
    EXPECT_EQ(ed.message(), U"Copied 5 character(s) to clipboard.");
}

TEST_F(ClipboardTest, CopyWholeLinesSharesThemAndACopyReplacesAllOfTheLast) {
    set_doc({U"one", U"two", U"three"}, {{}, {{0, 3, 1}}, {}});
    set_pagebreaks(ed, {1});
    select(0, 0, 1, 3);
    ed.do_copy();
    EXPECT_TRUE(Editor::_internal_clipboard()[1].same(ed.lines()[1]));
    EXPECT_TRUE(Editor::_internal_clipboard_fmt()[1].same(ed.fmt_lines()[1]));
    select(2, 1, 2, 3);
    ed.do_copy();
    EXPECT_EQ(clipboard_pieces(), (Lines{U"hr"}));
    EXPECT_TRUE(Editor::_internal_clipboard_pbl().empty());
}

// Anchor and cursor at the same place select nothing. Both commands then stop early: the older
// copy stays, the anchor is not dropped and no tool is run.
TEST_F(ClipboardTest, NothingSelectedLeavesEverythingAlone) {
    internal({U"kept"}, {{}});
    set_doc({U"abc"});
    select(0, 1, 0, 1);
    ed.do_copy();
    EXPECT_EQ(ed.message(), U"Nothing selected.");
    ed.do_cut();
    EXPECT_EQ(ed.message(), U"Nothing selected.");
    EXPECT_EQ(clipboard_pieces(), (Lines{U"kept"}));
    EXPECT_TRUE(ed._sel_anchor());
    EXPECT_TRUE(tools.calls.empty());
}

// Cutting columns 1 to 3 leaves the cursor where the text was. Undo restores the document but not
// the clipboard, which still holds the cut text.
TEST_F(ClipboardTest, CutDeletesAsOneStepAndUndoKeepsTheClipboard) {
    set_doc({U"abcdef"});
    select(0, 1, 0, 4);
    ed.do_cut();
    EXPECT_EQ(doc(), (Lines{U"aef"}));
    EXPECT_EQ(ed.message(), U"Cut 3 character(s) to clipboard.");  // though no tool took it
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(0, 1));
    EXPECT_EQ(ed._undo_stack().size(), 1u);
    ed.do_undo();
    EXPECT_EQ(doc(), (Lines{U"abcdef"}));
    EXPECT_EQ(clipboard_pieces(), (Lines{U"bcd"}));
}

TEST_F(ClipboardTest, PasteOfOurOwnCopyKeepsItsFormattingAndPageBreaks) {
    // No tool, and a tool that still holds our copy, give the same result.
    for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>("ab\nc")}) {
        tools_answer(answer);
        set_doc({U"l0", U"l1", U"l2", U"l3", U"xyz", U"l5"});
        set_pagebreaks(ed, {});
        internal({U"ab", U"c"}, {{{0, 2, 1}}, {}}, {1});
        at(4, 1);
        ed.do_paste();
        EXPECT_EQ(doc(), (Lines{U"l0", U"l1", U"l2", U"l3", U"xab", U"cyz", U"l5"}));
        EXPECT_EQ(spans(4), (SpanList{{1, 3, 1}}));
        EXPECT_EQ(spans(5), SpanList{});
        EXPECT_EQ(ed.pagebreak_lines(), (std::set<int>{5}));
        EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(5, 1));
        EXPECT_EQ(ed.message(), U"Pasted 4 character(s).");
    }
}

TEST_F(ClipboardTest, ForeignTextIsPastedPlainEvenWhenItNearlyMatches) {
    tools_answer("ab\nc\n");
    set_doc({U"xyz"});
    internal({U"ab", U"c"}, {{{0, 2, 1}}, {}}, {1});
    at(0, 1);
    ed.do_paste();
    // The extra line end makes a third, empty piece, so "yz" gets a line of its own and the cursor
    // stands at its start. It is also enough to make the text foreign, and the span and break of
    // the internal copy are not used.
    EXPECT_EQ(doc(), (Lines{U"xab", U"c", U"yz"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(spans(i), SpanList{});
    EXPECT_TRUE(ed.pagebreak_lines().empty());
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(2, 0));
    EXPECT_EQ(ed.message(), U"Pasted 5 character(s).");
}

// Our own copy is told from text that differs from it anywhere: in a run of ASCII, in a Latin
// letter, in a character beyond Latin, or in its length.
TEST_F(ClipboardTest, OwnCopyIsToldFromTextThatDiffersAnywhere) {
    const struct {
        const char* answer;
        bool own;
    } cases[] = {
        {"caf\xc3\xa9 au lait\n\xe4\xb8\x96 x", true},
        {"cafe au lait\n\xe4\xb8\x96 x", false},
        {"caf\xc3\xa8 au lait\n\xe4\xb8\x96 x", false},
        {"caf\xc3\xa9 au lain\n\xe4\xb8\x96 x", false},
        {"caf\xc3\xa9 au lai\n\xe4\xb8\x96 x", false},
        {"caf\xc3\xa9 au laitt\n\xe4\xb8\x96 x", false},
        {"caf\xc3\xa9 au lait\n\xe4\xb8\x97 x", false},
        {"caf\xc3\xa9 au lait\n\xe4\xb8\x96 x\n", false},
    };
    for (const auto& c : cases) {
        set_doc({U""});
        // Spans count characters, not bytes: "café" is 4 characters long but 5 bytes in the tool's
        // answer.
        internal({U"caf\u00e9 au lait", U"\u4E16 x"}, {{{0, 4, 1}}, {}});
        tools_answer(c.answer);
        ed.do_paste();
        // The span is the sign of recognition: the text is pasted either way, but the formatting
        // comes back only with the editor's own copy.
        EXPECT_EQ(spans(0) == (SpanList{{0, 4, 1}}), c.own) << c.answer;
    }
}

TEST_F(ClipboardTest, ForeignTextPastedAgainSharesItsLinesUntilTheTextChanges) {
    set_doc({U"xyz"});
    at(0, 1);
    tools_answer("ab\nmiddle\nc");
    ed.do_paste();
    ed.do_paste();
    // The second paste starts at the cursor the first one left, behind "c", so "c" and "ab" meet
    // in "cab". Only "middle" fills a whole line in both pastes, and so only it can be shared.
    EXPECT_EQ(doc(), (Lines{U"xab", U"middle", U"cab", U"middle", U"cyz"}));
    EXPECT_TRUE(ed.lines()[1].same(ed.lines()[3]));
    tools_answer("ab\nmiddle!\nc");
    ed.do_paste();
    EXPECT_EQ(doc(), (Lines{U"xab", U"middle", U"cab", U"middle", U"cab", U"middle!", U"cyz"}));
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(6, 1));
}

TEST_F(ClipboardTest, OneLinePastePaths) {
    struct Case {
        const char* what;
        std::u32string line;
        SpanList spans;
        int x;
        int typing;
        std::optional<std::string> answer;  // none: no tool answers
        SpanList want;
    };
    // An own copy takes on the format of the span it is pasted behind: "x" gets 2 | 1 = 3 and "y"
    // gets 1. Foreign text at the end of a span takes the typing format instead, and strictly
    // inside a span it takes the span's format, which grows from {0, 4} to {0, 6}.
    const Case cases[] = {
        {"own copy after a bold word", U"abc", {{0, 3, 1}}, 3, 0, std::nullopt, {{0, 3, 1}, {3, 4, 3}, {4, 5, 1}}},
        {"foreign text typed plain", U"abc", {{0, 3, 1}}, 3, 0, "xy", {{0, 3, 1}}},
        {"foreign text typed italic", U"abc", {{0, 3, 1}}, 3, 2, "xy", {{0, 3, 1}, {3, 5, 2}}},
        {"foreign text inside a span grows it", U"abcd", {{0, 4, 1}}, 2, 0, "xy", {{0, 6, 1}}},
        {"and with the same typing format", U"abcd", {{0, 4, 1}}, 2, 1, "xy", {{0, 6, 1}}},
    };
    for (const Case& c : cases) {
        tools_answer(c.answer);
        set_doc({c.line}, {c.spans});
        internal({U"xy"}, {{{0, 1, 2}}}, {0});
        // When a tool answers "xy", the internal copy has to hold something else, or the text
        // would be recognised as the editor's own.
        if (c.answer) internal({U"other"}, {{}});
        at(0, c.x);
        EditorAccess::_cur_fmt(ed) = c.typing;
        ed.do_paste();
        EXPECT_EQ(ed.lines()[0].size(), c.line.size() + 2) << c.what;
        EXPECT_EQ(spans(0), c.want) << c.what;
        EXPECT_EQ(ed.cx(), c.x + 2) << c.what;
        EXPECT_TRUE(ed.pagebreak_lines().empty()) << c.what;  // a one-line paste adds no break
    }
}

TEST_F(ClipboardTest, SeveralPiecesSplitTheLineAroundTheCursor) {
    // Foreign text: the pasted letters are plain, "cd" stays bold behind them.
    tools_answer("X\nY");
    set_doc({U"abcd"}, {{{0, 4, 1}}});
    at(0, 2);
    ed.do_paste();
    EXPECT_EQ(doc(), (Lines{U"abX", U"Ycd"}));
    EXPECT_EQ(spans(0), (SpanList{{0, 2, 1}}));
    EXPECT_EQ(spans(1), (SpanList{{1, 3, 1}}));
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(1, 1));
    EXPECT_EQ(ed.message(), U"Pasted 3 character(s).");

    // Our own copy.
    tools_answer(std::nullopt);
    set_doc({U"abcd"}, {{{2, 4, 2}}});
    internal({U"X", U"Y"}, {{}, {{0, 1, 1}}});
    at(0, 2);
    ed.do_paste();
    EXPECT_EQ(doc(), (Lines{U"abX", U"Ycd"}));
    EXPECT_EQ(spans(0), SpanList{});
    // "cd" keeps its format and moves from columns 2 to 4 to columns 1 to 3 behind "Y". "X" was
    // pasted where that span begins, not inside it, so it stays plain.
    EXPECT_EQ(spans(1), (SpanList{{0, 1, 1}, {1, 3, 2}}));
}

TEST_F(ClipboardTest, PageBreaksAndFoldsBelowMoveWithTheirLines) {
    tools_answer("a\nb\nc");
    set_doc({U"l0", U"y", U"l2", U"# H", U"l4", U"l5", U"l6"});
    set_pagebreaks(ed, {1, 2, 6});
    EditorAccess::_folded_chapters(ed) = {3};
    at(1, 1);
    ed.do_paste();
    // Three pieces add two lines. The break before the cursor's own line stays at 1, while 2 and 6
    // move to 4 and 8 and the fold from 3 to 5.
    EXPECT_EQ(ed.pagebreak_lines(), (std::set<int>{1, 4, 8}));
    EXPECT_EQ(ed._folded_chapters(), (std::set<int>{5}));
    EXPECT_EQ(ed.lines()[5], U"# H");
}

// Lines are split at the line feed alone, and the carriage return left behind counts as a
// character: a, return, line feed and b make 4.
TEST_F(ClipboardTest, CarriageReturnsStayInTheLine) {
    tools_answer("a\r\nb");
    set_doc({U""});
    ed.do_paste();
    EXPECT_EQ(doc(), (Lines{U"a\r", U"b"}));
    EXPECT_EQ(ed.message(), U"Pasted 4 character(s).");
}

TEST_F(ClipboardTest, PastedBytesAreDecodedAsUtf8) {
    // The byte 0xff cannot occur in UTF-8 and becomes one replacement character. The literal is
    // split there because "b" would otherwise be read as a further hex digit.
    tools_answer("\xc3\xa9t\xc3\xa9 a\xff" "b");
    set_doc({U""});
    ed.do_paste();
    EXPECT_EQ(doc(), (Lines{U"\u00e9t\u00e9 a\uFFFDb"}));
    EXPECT_EQ(ed.message(), U"Pasted 7 character(s).");
}

TEST_F(ClipboardTest, NonAsciiCopyReachesTheToolAsUtf8AndIsRecognisedWhenItComesBack) {
    set_doc({U"na\u00efve caf\u00e9", U"x"}, {{{0, 5, 1}}, {}});
    select(0, 0, 1, 0);
    ed.do_copy();
    // Must stop the test on failure, since the next line takes the last call and its input.
    ASSERT_FALSE(tools.calls.empty());
    const std::string sent = *tools.calls.back().input;
    EXPECT_EQ(sent, "na\xc3\xafve caf\xc3\xa9\n");
    tools_answer(sent);
    set_doc({U""});
    ed.do_paste();
    EXPECT_EQ(doc(), (Lines{U"na\u00efve caf\u00e9", U""}));
    EXPECT_EQ(spans(0), (SpanList{{0, 5, 1}}));  // our own copy: formatting kept
}

TEST_F(ClipboardTest, EmptyClipboardChangesNothing) {
    set_doc({U"abc"});
    select(0, 0, 0, 2);
    ed.do_paste();  // nothing copied, no tool
    EXPECT_EQ(ed.message(), U"Clipboard is empty.");
    tools_answer("");  // a tool answers nothing: the internal copy does not stand in
    internal({U"abc"}, {{}});
    // Both pastes give the same message, so the first is cleared lest it satisfy the second check.
    EditorAccess::message(ed).clear();
    ed.do_paste();
    EXPECT_EQ(ed.message(), U"Clipboard is empty.");
    EXPECT_EQ(doc(), (Lines{U"abc"}));
    // The selection is still there: a paste replaces it only when there is something to put in its
    // place.
    EXPECT_TRUE(ed._sel_range());
    EXPECT_FALSE(ed.modified());
    EXPECT_TRUE(ed._undo_stack().empty());
}

// Deleting the selection and inserting the text are recorded separately. The first undo removes
// "XY" and leaves the cursor at the gap; the second brings "bcd" back.
TEST_F(ClipboardTest, PasteOverASelectionIsTwoUndoSteps) {
    tools_answer("XY");
    set_doc({U"abcdef"});
    select(0, 1, 0, 4);
    ed.do_paste();
    EXPECT_EQ(doc(), (Lines{U"aXYef"}));
    ed.do_undo();
    EXPECT_EQ(doc(), (Lines{U"aef"}));
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(0, 1));
    ed.do_undo();
    EXPECT_EQ(doc(), (Lines{U"abcdef"}));
}

// An empty selection is not deleted, so its anchor stays at column 1. The cursor moves behind the
// two pasted characters, and the mark now spans them.
TEST_F(ClipboardTest, AMarkOnTheCursorIsKeptAndThePasteLandsAfterIt) {
    tools_answer("XY");
    set_doc({U"abc"});
    select(0, 1, 0, 1);
    ed.do_paste();
    EXPECT_EQ(ed._sel_range(), (SelectionRange{0, 1, 0, 3}));
}

TEST_F(ClipboardTest, CopyThenPasteRoundTripsAWholeDocument) {
    set_doc({U"# One", U"bold", U"", U"end"}, {{}, {{0, 4, 1}}, {}, {{1, 3, 2}}});
    set_pagebreaks(ed, {2});
    ed.do_select_all();
    ed.do_copy();
    set_doc({U""});
    // Cleared so that the break found after the paste can have come from the clipboard alone.
    set_pagebreaks(ed, {});
    ed.do_paste();
    EXPECT_EQ(doc(), (Lines{U"# One", U"bold", U"", U"end"}));
    EXPECT_EQ(spans(1), (SpanList{{0, 4, 1}}));
    EXPECT_EQ(spans(3), (SpanList{{1, 3, 2}}));
    EXPECT_EQ(ed.pagebreak_lines(), (std::set<int>{2}));
}

TEST_F(ClipboardTest, PasteStopsAtTheDocumentLimit) {
    // A document five characters short of the limit; a selection pasted over gives its room back.
    const std::u32string big(DOCUMENT_MAX_CHARS - 10, U'x');
    const struct {
        std::string clipboard;
        bool select_two;
        bool pasted;
    } cases[] = {{"ab", false, true}, {"a\nb", false, true}, {"abcdef", false, false}, {"abcdef", true, true}};
    for (const auto& c : cases) {
        tools_answer(c.clipboard);
        set_doc({big, U"tail"});
        // Emptied here so that the check after a refused paste speaks of that paste alone.
        EditorAccess::_undo_stack(ed).clear();
        // Room is 5 characters, so "abcdef" with its 6 is refused. With two characters selected
        // the room is 7 and the same text fits. The line end in "a\nb" counts too, making 3.
        if (c.select_two) select(1, 0, 1, 2);
        else at(1, 0);
        ed.do_paste();
        EXPECT_EQ(joined_length(doc()) <= DOCUMENT_MAX_CHARS, true) << c.clipboard;
        if (c.pasted) {
            EXPECT_EQ(ed.message().rfind(U"Pasted", 0), 0u) << c.clipboard;
        } else {
            EXPECT_EQ(ed.message(), U"Paste refused: the document would grow past 20,000,000 characters.");
            // A refusal comes before any change: the text is untouched and there is no undo step.
            EXPECT_EQ(doc(), (Lines{big, U"tail"}));
            EXPECT_TRUE(ed._undo_stack().empty());
        }
    }
}


}  // namespace
}  // namespace quorbel::test
