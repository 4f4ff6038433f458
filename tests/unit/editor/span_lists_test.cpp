// The document's span lists: nothing kept per line until a line gets a span, and from then on
// the same lists, at the same lines, as a handle a line would give.
#include "document_fixture.hpp"
#include "document/document.hpp"
#include "support/editor_access.hpp"

#include <algorithm>

namespace quorbel::test {
namespace {

const SpanList B{{0, 1, FMT_BOLD}};
const SpanList I{{0, 1, FMT_ITALIC}};

// The number of lists is independent of the number of lines, so a case can hand over too few or
// too many.
DocumentContent content(const std::vector<SpanList>& spans, std::size_t lines) {
    DocumentContent c;
    c.lines = LineStore(std::vector<Line>(lines, Line(U"x")));
    c.fmt_lines.assign(spans.begin(), spans.end());
    return c;
}

// Makes one line for each list, as a replacement block needs. The text is the same everywhere
// because only the lists are compared.
LineBlock block(const std::vector<SpanList>& spans) {
    LineBlock b;
    b.lines.assign(spans.size(), Line(U"x"));
    b.spans.assign(spans.begin(), spans.end());
    return b;
}

// Copies the lists out, so they compare with a plain vector however the document stores them.
std::vector<SpanList> lists(const Document& doc) { return {doc.spans().begin(), doc.spans().end()}; }

TEST(SpanLists, AReaderHandsOverListsForSomeOrMoreLines) {
    struct Case {
        const char* what;
        std::vector<SpanList> given;
        std::size_t lines;
        bool per_line;
        std::vector<SpanList> held;
    };
    const Case cases[] = {
        {"no lists", {}, 3, false, {{}, {}, {}}},
        {"empty lists only", {{}, {}}, 3, false, {{}, {}, {}}},
        {"a span past the last line goes", {{}, {}, B}, 2, false, {{}, {}}},
        {"a span on the first line, the rest padded", {B}, 3, true, {B, {}, {}}},
        {"a span on the last line", {{}, {}, I}, 3, true, {{}, {}, I}},
    };
    for (const Case& c : cases) {
        const Document doc(content(c.given, c.lines));
        EXPECT_EQ(doc.spans().per_line(), c.per_line) << c.what;
        EXPECT_EQ(doc.spans().any(), c.per_line) << c.what;
        EXPECT_EQ(lists(doc), c.held) << c.what;
        EXPECT_TRUE(doc.check_invariant()) << c.what;
    }
}

// Each step replaces lines [lo, hi) of the document and of a plain vector of lists, as the
// document kept them with a handle a line; the two must agree after every step.
TEST(SpanLists, ReplacingLinesGivesTheListsAHandleALineWouldGive) {
    // Equal lo and hi insert without removing, and an empty list of replacements only deletes.
    struct Step {
        int lo, hi;
        std::vector<SpanList> with;
        bool per_line;  // expected after the step
    };
    struct Case {
        const char* what;
        std::vector<SpanList> start;
        std::vector<Step> steps;
    };
    // The first case goes from 5 lines to 7, 4, 3 and 1, then deletes the last one. In the fourth
    // case per_line stays true after the only span is gone, so it tells how lists are stored, not
    // whether a span exists.
    const Case cases[] = {
        {"plain edits keep nothing per line",
         {{}, {}, {}, {}, {}},
         {{1, 1, {{}, {}}, false}, {0, 3, {}, false}, {2, 4, {{}}, false}, {0, 3, {{}}, false}, {0, 1, {}, false}}},
        {"the first span, in the middle of a paste, lands on its line",
         {{}, {}, {}, {}},
         {{1, 2, {{}, B, {}, {}}, true}, {0, 0, {I}, true}}},
        {"the first span appended after the last line", {{}, {}, {}}, {{3, 3, {I}, true}, {0, 1, {{}, {}}, true}}},
        {"lists that lose every span still keep a handle a line",
         {{}, B, {}},
         {{1, 2, {{}}, true}, {0, 3, {{}, {}}, true}, {1, 1, {B}, true}}},
        {"spans taken away and put in by one step", {B, B, {}, I}, {{0, 2, {I}, true}, {1, 3, {{}, {}, B}, true}}},
        {"a document replaced by nothing keeps one plain line", {B, {}}, {{0, 2, {}, true}}},
    };
    for (const Case& c : cases) {
        Document doc(content(c.start, c.start.size()));
        std::vector<SpanList> model = c.start;
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            const Step& s = c.steps[k];
            doc.replace(s.lo, s.hi, block(s.with));
            model.erase(model.begin() + s.lo, model.begin() + s.hi);
            model.insert(model.begin() + s.lo, s.with.begin(), s.with.end());
            // A document keeps one line even when all are removed, so the model gets one empty
            // list in its place.
            if (model.empty()) model.emplace_back();
            const bool any = std::any_of(model.begin(), model.end(), [](const SpanList& l) { return !l.empty(); });
            // This one stops the test, since later steps on lists that already differ would only
            // repeat the failure.
            ASSERT_EQ(lists(doc), model) << c.what << ", step " << k;
            // any() follows the model's current spans, while per_line() is checked against the
            // table, because the two part once the last span is removed.
            EXPECT_EQ(doc.spans().any(), any) << c.what << ", step " << k;
            EXPECT_EQ(doc.spans().per_line(), s.per_line) << c.what << ", step " << k;
            EXPECT_TRUE(doc.check_invariant()) << c.what << ", step " << k;
        }
    }
}

TEST_F(DocumentTest, BoldInAPlainDocumentAndItsUndo) {
    set_doc({U"one", U"two", U"three"});
    const auto lines0 = ed.lines();
    const auto spans0 = ed.fmt_lines();
    ASSERT_FALSE(ed.fmt_lines().per_line());
    // The anchor is (line, column) and the cursor is the other end, so the selection from (1, 0)
    // to (1, 2) covers "tw" and gives the span {0, 2}.
    EditorAccess::_sel_anchor(ed) = std::pair{1, 0};
    at(1, 2);
    ed._apply_fmt_to_selection(FMT_BOLD);
    EXPECT_EQ(spans(0), SpanList{});
    EXPECT_EQ(spans(1), (SpanList{{0, 2, FMT_BOLD}}));
    EXPECT_EQ(spans(2), SpanList{});
    EXPECT_TRUE(ed._has_formatting());

    // The undo has to bring back equal text and lists and also make the document report no
    // formatting again.
    ed.do_undo();
    EXPECT_EQ(ed.lines(), lines0);
    EXPECT_EQ(ed.fmt_lines(), spans0);
    EXPECT_FALSE(ed._has_formatting());
    EXPECT_TRUE(ed._doc().check_invariant());
}

}  // namespace
}  // namespace quorbel::test
