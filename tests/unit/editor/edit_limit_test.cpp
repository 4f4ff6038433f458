// Every edit keeps the document within its one size limit: one that would grow it past the
// limit is refused and changes nothing, however it reaches the document.
#include "document_fixture.hpp"

#include "core/document_limit.hpp"
#include "support/peak_memory.hpp"
#include "support/editor_access.hpp"

#include <algorithm>
#include <functional>
#include <tuple>

namespace quorbel::test {
namespace {

using Lines = std::vector<std::u32string>;

LineBlock block_of(const Lines& lines) {
    LineBlock b;
    for (const std::u32string& line : lines) b.lines.emplace_back(line);
    return b;
}

// The weight the limit is checked on is what making the steps in turn leaves, also where
// earlier steps change the numbering of later ones or take every line.
TEST(DocumentLength, AfterStepsIsTheLengthTheyLeave) {
    const struct {
        const char* what;
        std::vector<std::tuple<int, int, Lines>> steps;
    } cases[] = {
        {"a line longer", {{1, 2, {U"bravo!"}}}},
        {"lines split, then a later one numbered after them", {{0, 1, {U"al", U"pha", U""}}, {4, 5, {U"c"}}}},
        {"lines taken, then a later one", {{0, 2, {}}, {1, 2, {U"delta", U"echo"}}}},
        {"every line taken", {{0, 4, {}}}},
        {"every line taken for one", {{0, 4, {U"one"}}}},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc(testing::content_of({U"alpha", U"bravo", U"charlie", U"delta"}));
        std::vector<LineReplacement> steps;
        for (const auto& [lo, hi, lines] : c.steps) steps.push_back({lo, hi, block_of(lines)});
        const std::size_t after = doc.length_after(steps);
        for (LineReplacement& step : steps) doc.replace(step.lo, step.hi, std::move(step.with));
        EXPECT_EQ(after, doc.length());
        EXPECT_EQ(after, joined_length(doc.lines()));
    }
}

class EditLimitTest : public DocumentTest {
protected:
    // A document `room` characters short of the limit whose last lines are `tail`, above them
    // lines of filler that share one text, so that it costs little to hold; the cursor at
    // (y, x) of the tail.
    void set_near_limit(std::size_t room, const Lines& tail, int y, int x) {
        const std::size_t filler = DOCUMENT_MAX_CHARS - room - joined_length(tail);  // line breaks included
        DocumentContent doc;
        doc.lines.clear();
        const Line full(std::u32string(999, U'x'));
        for (std::size_t i = 0; i < filler / 1000; ++i) doc.lines.push_back(full);
        if (filler % 1000 > 0) doc.lines.push_back(Line(std::u32string(filler % 1000 - 1, U'x')));
        first_tail_ = static_cast<int>(doc.lines.size());
        for (const std::u32string& line : tail) doc.lines.push_back(Line(line));
        doc.fmt_lines.assign(doc.lines.size(), LineSpans());
        take_document(ed, std::move(doc));
        ASSERT_EQ(ed._doc().length(), DOCUMENT_MAX_CHARS - room);
        at(first_tail_ + y, x);
        EditorAccess::modified(ed) = false;
        EditorAccess::search_term(ed).clear();
        EditorAccess::_undo_stack(ed).clear();
        EditorAccess::_redo_stack(ed).clear();
        EditorAccess::_redo_stack(ed).push(UndoSnapshot{});  // a redo that a refused edit must not drop
    }
    Lines tail() const {
        Lines out;
        for (std::size_t i = static_cast<std::size_t>(first_tail_); i < ed.lines().size(); ++i) out.push_back(ed.lines()[i].str());
        return out;
    }
    void replace(std::string_view keys) {
        screen.type(keys);
        ed.do_replace();
    }

    int first_tail_ = 0;
};

// An edit that grows the document is refused one character short of the room it needs and
// made with just that room; one that does not grow it is made at the limit.
TEST_F(EditLimitTest, EachEditIsMadeExactlyWhereItFitsTheLimit) {
    struct Case {
        const char* what;
        Lines tail;
        int y, x;
        std::function<void()> edit;
        long growth;
        Lines after;
    };
    const Case cases[] = {
        {"typing", {U"end"}, 0, 3, [this] { ed.insert_char(U'!'); }, 1, {U"end!"}},
        {"Enter", {U"end"}, 0, 1, [this] { ed.insert_newline(); }, 1, {U"e", U"nd"}},
        {"Enter in a list", {U"- item"}, 0, 6, [this] { ed.insert_newline(); }, 3, {U"- item", U"- "}},
        {"page break in a line", {U"end"}, 0, 1, [this] { ed.insert_pagebreak(); }, 1, {U"e", U"nd"}},
        {"page break on the last line", {U"end"}, 0, 0, [this] { ed.insert_pagebreak(); }, 1, {U"end", U""}},
        {"replace all", {U"one end", U"", U"", U"", U"", U"", U"end"}, 0, 0, [this] { replace("end\rends\r"); }, 2,
         {U"one ends", U"", U"", U"", U"", U"", U"ends"}},
        {"page break before a line", {U"one", U"two", U"three"}, 1, 0, [this] { ed.insert_pagebreak(); }, 0,
         {U"one", U"two", U"three"}},
        {"Backspace", {U"end"}, 0, 3, [this] { ed.backspace(); }, -1, {U"en"}},
        {"Delete joining lines", {U"one", U"two"}, 0, 3, [this] { ed.delete_char(); }, -1, {U"onetwo"}},
        {"replace all, as long", {U"end"}, 0, 0, [this] { replace("end\rEND\r"); }, 0, {U"END"}},
        {"replace all, shorter", {U"end"}, 0, 0, [this] { replace("end\re\r"); }, -2, {U"e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t room = static_cast<std::size_t>(std::max(c.growth, 0L));
        if (c.growth > 0) {
            set_near_limit(room - 1, c.tail, c.y, c.x);
            const int cy = ed.cy(), cx = ed.cx();
            const auto breaks = ed.pagebreak_lines();
            c.edit();
            EXPECT_EQ(ed.message(), U"Edit refused: the document would grow past 20,000,000 characters.");
            EXPECT_EQ(tail(), c.tail);
            EXPECT_EQ(ed._doc().length(), DOCUMENT_MAX_CHARS - (room - 1));
            EXPECT_EQ(ed.pagebreak_lines(), breaks);
            EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(cy, cx));
            EXPECT_TRUE(ed._undo_stack().empty());
            EXPECT_EQ(ed._redo_stack().size(), 1u);
            EXPECT_FALSE(ed.modified());
            EXPECT_TRUE(ed._doc().check_invariant());
        }
        set_near_limit(room, c.tail, c.y, c.x);
        c.edit();
        EXPECT_EQ(tail(), c.after);
        EXPECT_EQ(static_cast<long>(ed._doc().length()), static_cast<long>(DOCUMENT_MAX_CHARS - room) + c.growth);
        EXPECT_TRUE(ed.modified());
        EXPECT_EQ(ed._undo_stack().size(), 1u);
        EXPECT_TRUE(ed._doc().check_invariant());
    }
}

TEST_F(EditLimitTest, AReplaceAllPastTheLimitStopsRebuildingLinesOnceItIsRefused) {
    // Every filler character doubled would take some 160 MB of rebuilt lines before the step.
    set_near_limit(10, {U"end"}, 0, 0);
    const std::size_t before = testing::reset_peak_memory();
    replace("x\rxx\r");
    EXPECT_LT(testing::peak_memory() - before, std::size_t{32} << 20);
    EXPECT_EQ(ed.message(), U"Edit refused: the document would grow past 20,000,000 characters.");
    EXPECT_EQ(ed._doc().length(), DOCUMENT_MAX_CHARS - 10);
    EXPECT_TRUE(ed.lines()[0].same(ed.lines()[1]));
    EXPECT_FALSE(ed.modified());
}

}  // namespace
}  // namespace quorbel::test
