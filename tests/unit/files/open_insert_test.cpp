/*
 * Checks the commands that open a document and that insert one at the cursor, run from typed keys
 * to the resulting editor state. Each command reads its keys from the memory screen: first the
 * answer to the save question if opening would lose changes, then type-ahead and Enter in the
 * browser, which starts beside the current document. The tests therefore set the document's path
 * before queueing keys, and many check that no key is left over. Failures must leave text, path
 * and undo history as they were.
 */
#include "files_fixture.hpp"
#include "support/document_setup.hpp"

#include "core/document_limit.hpp"
#include "formats/odt_writer.hpp"
#include "support/editor_access.hpp"

#include <sys/stat.h>

namespace quorbel::test {
namespace {

using testing::read_file;
using testing::write_file;

TEST_F(FilesTest, OpenGivesTheNewDocumentAFreshView) {
    start_in();
    write_file(dir / "b.txt", "one\ntwo");
    set_text({U"# Ch", U"body", U"more"});
    set_spans(ed, 1, SpanList{{0, 2, FMT_ITALIC}});
    // Each piece of view state gets a value that differs from a fresh one, so that a field the
    // open forgets to reset shows up below.
    EditorAccess::_folded_chapters(ed) = {0};
    EditorAccess::_sel_anchor(ed) = std::pair{1, 1};
    EditorAccess::_preferred_col(ed) = 3;
    EditorAccess::search_term(ed) = U"term";
    EditorAccess::cy(ed) = 2;
    // Typing and then undoing exercises the history, so the check for empty undo and redo stacks
    // has something to clear.
    ed.insert_char(U'x');
    ed.do_undo();
    // A modified document would bring up the save question, which would take the "b" meant for the
    // browser.
    EditorAccess::modified(ed) = false;
    keys("b\r");
    ed.do_open();
    EXPECT_EQ(ed.message(), U"Opened: b.txt");
    EXPECT_EQ(text(), (std::vector<std::u32string>{U"one", U"two"}));
    EXPECT_EQ(ed.filepath(), dir / "b.txt");
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(0, 0));
    EXPECT_FALSE(ed.modified());
    EXPECT_TRUE(ed._undo_stack().empty() && ed._redo_stack().empty());
    EXPECT_EQ(ed._sel_anchor(), std::nullopt);
    EXPECT_TRUE(ed._folded_chapters().empty());
    EXPECT_EQ(ed._preferred_col(), std::nullopt);
    // The search term belongs to the session and not to the document, so it survives.
    EXPECT_EQ(ed.search_term(), U"term");
    EXPECT_EQ(screen.cursor_visibility, 1);
    EXPECT_TRUE(all_read());
}

TEST_F(FilesTest, OpenQuestionAndItsAnswers) {
    start_in();
    write_file(dir / "b.txt", "b");
    set_text({U"mine"});
    EditorAccess::modified(ed) = true;
    // Each of these is a single key, so an empty queue afterwards shows that the question took it
    // and no browser opened to ask for more.
    for (const std::string& k : {ESC, std::string("c"), std::string("C")}) {
        keys(k);
        ed.do_open();
        EXPECT_EQ(ed.message(), U"Open cancelled.");
        EXPECT_TRUE(all_read());
    }
    // Enter alone is no answer; "n" goes on to the browser without saving.
    keys("\rn" + ESC);
    ed.do_open();
    EXPECT_EQ(ed.message(), U"Open cancelled.");
    EXPECT_TRUE(ed.modified());
    EXPECT_TRUE(all_read());
    // "y" on an untitled document whose save is cancelled stops before the browser.
    EditorAccess::filepath(ed).reset();
    // Without a path, saving has to ask for a name; the ESC answers that prompt, and the cancelled
    // save must also stop the open.
    keys("y" + ESC);
    ed.do_open();
    EXPECT_EQ(ed.message(), U"Save cancelled.");
    EXPECT_TRUE(all_read());
    // "y" with a save that works, then the browser.
    start_in();
    // The document has a path again, so "y" saves without a prompt and the remaining keys reach
    // the browser. It is still marked modified because the earlier attempts all ended in a cancel.
    keys("y" + std::string("b\r"));
    ed.do_open();
    EXPECT_EQ(ed.message(), U"Opened: b.txt");
    EXPECT_TRUE(std::filesystem::exists(dir / "doc.odt"));
}

// The new file has to be read successfully before any of the current document is replaced. Here
// "n" gives up saving, yet the unsaved changes must still be there when the read fails.
TEST_F(FilesTest, OpenFailuresLeaveTheDocumentAsItWas) {
    start_in();
    write_file(dir / "bad.odt", "not a package");
    set_text({U"keep"});
    EditorAccess::modified(ed) = true;
    keys("n" + std::string("bad\r"));
    ed.do_open();
    EXPECT_TRUE(ed.message().starts_with(U"Open error: ")) << utf8_encode(ed.message());
    EXPECT_EQ(text(), std::vector<std::u32string>{U"keep"});
    EXPECT_EQ(ed.filepath(), dir / "doc.odt");
    EXPECT_TRUE(ed.modified());
}

TEST_F(FilesTest, OnlyRegularFilesOpen) {
    ::mkfifo((dir / "pipe.txt").c_str(), 0644);
    std::filesystem::create_directory(dir / "folder.odt");
    // Both names carry an accepted extension, so the refusal comes from the kind of file. Opening
    // a pipe for reading would normally block until a writer appears, so the kind has to be
    // checked first.
    for (const char* name : {"pipe.txt", "folder.odt"}) {
        MemoryScreen s2{10, 40};
        Editor e2(s2, dir / name);
        EXPECT_TRUE(e2.message().starts_with(U"Error opening file: ")) << name;
    }
}

// A terminal on which the file chosen in the browser disappears between the listing and the
// key that chooses it.
class VanishingFileScreen : public MemoryScreen {
public:
    using MemoryScreen::MemoryScreen;
    // Path of the file to remove; while it is empty the screen behaves like its base.
    std::string doomed;
    int read_byte(int timeout_ms) override {
        // Looks at the next byte before the base class takes it. When that is Enter, the listing
        // has already been made, so the file goes missing exactly between being shown and being
        // chosen. Clearing the path makes the removal happen once.
        if (!doomed.empty() && !input.empty() && input.front() == '\r') {
            std::filesystem::remove(doomed);
            doomed.clear();
        }
        return MemoryScreen::read_byte(timeout_ms);
    }
};

TEST(FileGoneTest, OpenAndInsertReportAFileRemovedAfterTheListing) {
    TempHome home;
    testing::TempDir dir;
    const std::string gone = dir / "gone.txt";
    // Both commands go through the same steps and must fail alike, so they are called through
    // member pointers.
    const struct {
        void (Editor::*command)();
        const char* name;
    } commands[] = {{&Editor::do_open, "open"}, {&Editor::do_insert_document, "insert"}};
    for (const auto& c : commands) {
        // Written anew for each command, because the previous round removed it.
        write_file(gone, "text that was there");
        VanishingFileScreen screen{20, 80};
        Editor ed{screen, std::nullopt};
        EditorAccess::filepath(ed) = dir / "doc.odt";
        set_document(ed, {U"keep"});
        EditorAccess::cx(ed) = 2;
        screen.doomed = gone;
        screen.type("go\r");
        (ed.*c.command)();
        EXPECT_EQ(ed.message(), U"File not found: " + utf8_decode(gone)) << c.name;
        EXPECT_EQ(ed.lines(), std::vector<Line>{Line(U"keep")}) << c.name;
        EXPECT_EQ(ed.filepath(), dir / "doc.odt") << c.name;
        EXPECT_EQ(ed.cx(), 2) << c.name;
        EXPECT_FALSE(ed.modified()) << c.name;
        EXPECT_TRUE(ed._undo_stack().empty()) << c.name;
        EXPECT_TRUE(screen.input.empty()) << c.name;
    }
}

class InsertTest : public FilesTest {
protected:
    // The browser starts beside the document, so this makes the scratch directory the one listed.
    void SetUp() override { start_in(); }
    void insert(const std::string& name) {
        keys(name.substr(0, 2) + "\r");
        ed.do_insert_document();
    }
};

TEST_F(InsertTest, SplicesAtTheCursorKeepingSpansAndIsOneUndoStep) {
    write_file(dir / "xy.txt", "X\nY");
    set_text({U"before", U"abcdefgh", U"after"});
    set_spans(ed, 1, SpanList{{2, 6, FMT_BOLD}});
    set_pagebreaks(ed, {1, 2});
    EditorAccess::cy(ed) = 1;
    EditorAccess::cx(ed) = 4;
    keys("xy\r");
    ed.do_insert_document();
    EXPECT_EQ(ed.message(), U"Inserted 2 lines from xy.txt");
    // The line is cut at column 4: "abcd" takes the first inserted line and "efgh" follows the
    // last one.
    EXPECT_EQ(text(), (std::vector<std::u32string>{U"before", U"abcdX", U"Yefgh", U"after"}));
    EXPECT_EQ(ed.fmt_lines()[1], (SpanList{{2, 4, FMT_BOLD}}));
    // The bold range 2 to 6 is cut at the cursor into 2 to 4, and its other two characters move
    // behind the one-character "Y", giving 1 to 3. Range ends are exclusive.
    EXPECT_EQ(ed.fmt_lines()[2], (SpanList{{1, 3, FMT_BOLD}}));
    // The break before the cursor's line stays; later ones move down.
    EXPECT_EQ(ed.pagebreak_lines(), (std::set<int>{1, 3}));
    // The cursor ends just after the inserted text: row 1 + 1, column 1 after "Y".
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(2, 1));
    EXPECT_TRUE(ed.modified());

    ed.do_undo();
    EXPECT_EQ(text(), (std::vector<std::u32string>{U"before", U"abcdefgh", U"after"}));
    EXPECT_EQ(ed.fmt_lines()[1], (SpanList{{2, 6, FMT_BOLD}}));
    EXPECT_EQ(ed.pagebreak_lines(), (std::set<int>{1, 2}));
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(1, 4));
    ed.do_redo();
    EXPECT_EQ(text(), (std::vector<std::u32string>{U"before", U"abcdX", U"Yefgh", U"after"}));
}

TEST_F(InsertTest, InsertedBreaksAndSpansLandRelativeToTheCursor) {
    // One span list for each line of the file, empty where a line has no formatting.
    std::vector<SpanList> spans{{{0, 1, FMT_ITALIC}}, {}, {}};
    const std::set<int> breaks{0, 2};
    write_odt({U"P", U"Q", U"R"}, dir / "in.odt", "", &spans, &breaks);
    set_text({U"abcdef"});
    EditorAccess::cx(ed) = 3;
    keys("in\r");
    ed.do_insert_document();
    EXPECT_EQ(ed.message(), U"Inserted 3 lines from in.odt");
    EXPECT_EQ(text(), (std::vector<std::u32string>{U"abcP", U"Q", U"Rdef"}));
    // The inserted span moves right by the cursor's column, from 0..1 to 3..4. Inserted breaks
    // move by the cursor's row, here 0, so they keep their numbers.
    EXPECT_EQ(ed.fmt_lines()[0], (SpanList{{3, 4, FMT_ITALIC}}));
    EXPECT_EQ(ed.pagebreak_lines(), (std::set<int>{0, 2}));
    EXPECT_EQ(std::pair(ed.cy(), ed.cx()), std::pair(2, 1));
}

// An empty file counts as one empty line. The text stays the same, but the line is still split and
// joined at the cursor, which leaves the bold range as two touching spans, 0 to 2 and 2 to 4.
// Merging neighbouring spans would change this result.
TEST_F(InsertTest, EmptyFileStillMakesAStep) {
    write_file(dir / "empty.md", "");
    set_text({U"abcd"});
    set_spans(ed, 0, SpanList{{0, 4, FMT_BOLD}});
    EditorAccess::cx(ed) = 2;
    keys("em\r");
    ed.do_insert_document();
    EXPECT_EQ(ed.message(), U"Inserted 1 line from empty.md");
    EXPECT_EQ(text(), std::vector<std::u32string>{U"abcd"});
    EXPECT_EQ(ed.fmt_lines()[0], (SpanList{{0, 2, FMT_BOLD}, {2, 4, FMT_BOLD}}));
    EXPECT_EQ(ed._undo_stack().size(), 1u);
}

TEST_F(InsertTest, RefusalsChangeNothing) {
    write_file(dir / "bad.odt", "not a package");
    write_file(dir / ".md", "hidden");
    // The file named just ".md" has to be listed to be chosen. A leading dot does not start an
    // extension, so its format is reported as empty. In the keys, "." alone matches the parent row
    // first, and "m" narrows the prefix to this file.
    EditorAccess::_hide_dotfiles(ed) = false;
    set_text({U"keep"});
    const struct {
        std::string keys;
        std::u32string message_start;
    } cases[] = {
        {ESC, U"Insert cancelled."},
        {"bad\r", U"Insert error: "},
        {".m\r", U"Unsupported format '' \u2014 use .odt, .txt, .md, or .fountain"},
    };
    // The cases share one editor, so a refusal that left an undo step or the modified mark would
    // also fail the cases after it.
    for (const auto& c : cases) {
        keys(c.keys);
        ed.do_insert_document();
        EXPECT_TRUE(ed.message().starts_with(c.message_start)) << utf8_encode(ed.message());
        EXPECT_EQ(text(), std::vector<std::u32string>{U"keep"});
        EXPECT_TRUE(ed._undo_stack().empty());
        EXPECT_FALSE(ed.modified());
        EXPECT_TRUE(all_read());
    }
}

TEST_F(InsertTest, InsertStopsAtTheDocumentLimit) {
    write_file(dir / "xy.txt", "X\nY");  // three characters, its line break counted
    // With room for 3 the result is exactly the limit, which is allowed; with room for 2 it would
    // be one character over.
    for (const std::size_t room : {3, 2}) {
        set_text({std::u32string(DOCUMENT_MAX_CHARS - room, U'x')});
        // The first round's insert sets this mark, which would spoil the check after the refusal.
        EditorAccess::modified(ed) = false;
        keys("xy\r");
        ed.do_insert_document();
        if (room == 3) {
            EXPECT_EQ(ed.message(), U"Inserted 2 lines from xy.txt");
            EXPECT_EQ(joined_length(text()), DOCUMENT_MAX_CHARS);
        } else {
            EXPECT_EQ(ed.message(), U"Insert refused: the document would grow past 20,000,000 characters.");
            EXPECT_EQ(text().size(), 1u);
            EXPECT_FALSE(ed.modified());
        }
    }
}

TEST_F(FilesTest, OpeningADocumentPastTheLimitIsRefused) {
    start_in();
    set_text({U"mine"});
    // One character past the limit; each 'a' is one byte and one character.
    write_file(dir / "big.txt", std::string(DOCUMENT_MAX_CHARS + 1, 'a'));
    keys("bi\r");
    ed.do_open();
    EXPECT_EQ(ed.message(), U"Open error: the document is larger than 20,000,000 characters");
    EXPECT_EQ(text(), (std::vector<std::u32string>{U"mine"}));
}

}  // namespace
}  // namespace quorbel::test
