/*
 * Checks that broken state is noticed and that ordinary edits cause none. Documents are first
 * built straight from text and spans and asked about all their lines or a range of them. Then an
 * editor is either edited by its commands, which must pass the check, or changed through test
 * helpers that go round them, which must end the process with a message naming the broken part.
 */
#include "document_fixture.hpp"
#include "support/document_setup.hpp"

namespace quorbel::test {
namespace {

TEST(DocumentInvariant, SpansMustLieInTheirLineInOrder) {
    struct Case {
        const char* what;
        SpanList second_line;
        bool holds;
    };
    const Case cases[] = {
        {"none", {}, true},
        {"overlapping, sorted by start", {{0, 3, FMT_BOLD}, {1, 4, FMT_ITALIC}}, true},
        {"empty at the end", {{4, 4, FMT_BOLD}}, true},
        {"past the end of the line", {{2, 5, FMT_BOLD}}, false},
        {"before the start", {{-1, 2, FMT_BOLD}}, false},
        {"ending before it starts", {{3, 2, FMT_BOLD}}, false},
        {"out of order", {{2, 3, FMT_BOLD}, {0, 1, FMT_ITALIC}}, false},
    };
    for (const Case& c : cases) {
        const Document doc(testing::content_of({U"first", U"four", U"last"}, {{}, c.second_line}));
        EXPECT_EQ(doc.check_invariant(), c.holds) << c.what;
        // Ranges leave out their end: 1, 2 is just the line with the spans, and 2, 3 just the line
        // after it.
        EXPECT_EQ(doc.check_lines(1, 2), c.holds) << c.what;
        // A check of other lines costs only them, and does not see the breach.
        EXPECT_TRUE(doc.check_lines(2, 3)) << c.what;
    }
}

class InvariantsTest : public DocumentTest {};

TEST_F(InvariantsTest, EditsKeepEveryInvariant) {
    set_doc({U"# One", U"body text", U"# Two", U"more"}, {{}, {{0, 4, FMT_BOLD}}});
    ed._check_invariants();
    at(1, 4);
    ed.insert_char(U'x');
    ed.insert_newline();
    ed._build_screen_map();
    ed._check_invariants();
    ed.do_undo();
    ed._build_screen_map();
    ed._check_invariants();
    EXPECT_EQ(doc(), (std::vector<std::u32string>{U"# One", U"bodyx text", U"# Two", U"more"}));
}

TEST_F(InvariantsTest, ABreachEndsTheProgramNamingWhatBroke) {
    set_doc({U"short", std::u32string(200, U'w')});
    ed._build_screen_map();
    ed._check_invariants();
    // Changes made behind the editor's back, as no command makes them.
    set_spans(ed, 0, {{0, 9, FMT_BOLD}});
    EXPECT_DEATH(ed._check_invariants(), "broken invariant of the document");
    // EXPECT_DEATH runs its statement in a child process, so the test goes on here. The span is
    // put right so that the next breach is the map's alone.
    set_spans(ed, 0, {});
    set_line(ed, 1, U"now short");
    EXPECT_DEATH(ed._check_invariants(), "broken invariant of the screen map");
}

// Past a size, a check after a key looks at the lines changed since the last one.
TEST_F(InvariantsTest, OnABigDocumentTheLinesChangedAreChecked) {
    set_doc(std::vector<std::u32string>(1000, std::u32string(100, U'a')));
    ed._build_screen_map();
    ed._check_invariants();
    change_line(ed, 500, U"changed");
    set_spans(ed, 500, {{0, 20, FMT_BOLD}});
    EXPECT_DEATH(ed._check_invariants(), "broken invariant of the document");
}

}  // namespace
}  // namespace quorbel::test
