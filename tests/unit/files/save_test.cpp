/*
 * Drives the editor's save, save-as and open commands with scripted keys, then checks the message,
 * the document's path, its modified flag and the bytes on disk. A test sets up text and flags,
 * queues the answers in the order the questions will come, and runs the command; keys left over or
 * missing show that the wrong number of questions was asked. Whether a question comes depends on
 * what the target path names at that moment and on whether the document counts that file as its
 * own. Round-trip tests read the result back through the document reader, so writer and reader are
 * held to each other.
 */
#include "files_fixture.hpp"
#include "support/document_setup.hpp"

#include "files/document_reader.hpp"
#include "formats/odt_reader.hpp"
#include "formats/zip_package.hpp"
#include "support/unprivileged.hpp"
#include "support/editor_access.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace quorbel::test {
namespace {

using testing::read_file;
using testing::write_file;

// An ODT document is a zip package and a zip archive opens with the letters PK, so two bytes tell
// it from plain text. None of the texts saved here begins with PK itself.
bool is_odt(const std::string& path) { return read_file(path).starts_with("PK"); }

// The extension picks the format in either letter case, and a known one is kept as typed. A name
// without one gets .odt added quietly; an unknown one also gets .odt added, and the message names
// it. Just the last part counts: archive.tar.gz is reported as '.gz' and "story." as '.', while
// the dot that opens .profile starts a name, not an extension, so it brings no warning.
TEST_F(FilesTest, SaveOfAnUntitledDocumentPicksNameFormatAndMessageByExtension) {
    const struct {
        const char* typed;
        const char* written;
        bool odt;
        std::u32string message;
    } cases[] = {
        {"story", "story.odt", true, U"Saved (ODT): story.odt"},
        {"A.TXT", "A.TXT", false, U"Saved (TXT): A.TXT"},
        {"B.ODT", "B.ODT", true, U"Saved (ODT): B.ODT"},
        {"c.fountain", "c.fountain", false, U"Saved (FOUNTAIN): c.fountain"},
        {"notes.rtf", "notes.rtf.odt", true, U"Unknown extension '.rtf' \u2014 saved as ODT: notes.rtf.odt"},
        {"story.", "story..odt", true, U"Unknown extension '.' \u2014 saved as ODT: story..odt"},
        {".profile", ".profile.odt", true, U"Saved (ODT): .profile.odt"},
        {"archive.tar.gz", "archive.tar.gz.odt", true, U"Unknown extension '.gz' \u2014 saved as ODT: archive.tar.gz.odt"},
    };
    for (const auto& c : cases) {
        // The save of the previous case gave the document a path. Without this reset the next case
        // would save there with no name prompt, and its keys would stay unread.
        EditorAccess::filepath(ed).reset();
        set_text({U"Once upon a time"});
        EditorAccess::modified(ed) = true;
        keys(dir / c.typed);
        // Enter ends the name prompt. Each written name is new to the directory, so no overwrite
        // question follows and no answer is queued for one.
        keys("\r");
        ed.do_save();
        EXPECT_EQ(ed.message(), c.message) << c.typed;
        EXPECT_EQ(ed.filepath(), dir / c.written) << c.typed;
        EXPECT_FALSE(ed.modified()) << c.typed;
        EXPECT_EQ(is_odt(dir / c.written), c.odt) << c.typed;
        if (!c.odt) {
            // Lines are separated by newlines, not ended by them, so a one-line document is
            // written as exactly its text.
            EXPECT_EQ(read_file(dir / c.written), "Once upon a time");
        }
        EXPECT_TRUE(all_read()) << c.typed;
    }
    // The next save goes to the written path without a prompt or a question.
    own(dir / "story.odt");
    // No keys are queued from here on, so the save has to finish without any input.
    EditorAccess::modified(ed) = true;
    ed.do_save();
    EXPECT_EQ(ed.message(), U"Saved (ODT): story.odt");
    EXPECT_EQ(read_odt_lines(dir / "story.odt"), std::vector<std::u32string>{U"Once upon a time"});
}

// Saves two lines with their spans and reads the package back with a reader that knows nothing of
// the editor's state. The spans must return equal, including the empty list of a line without
// formatting.
TEST_F(FilesTest, AnOdtSaveReopensWithItsSpans) {
    struct Case {
        const char* what;
        // One list for each of the two lines set below, so a case must always give exactly two.
        // {0, 3} covers the whole of "one" and {0, 4} the whole of "four".
        std::vector<SpanList> spans;
    };
    const Case cases[] = {
        {"plain", {{}, {}}},
        {"bold on the second line", {{}, {{1, 3, FMT_BOLD}}}},
        {"bold and italic", {{{0, 3, FMT_ITALIC}}, {{0, 4, FMT_BOLD}}}},
    };
    for (const Case& c : cases) {
        set_text({U"one", U"four"});
        for (int i = 0; i < 2; ++i) set_spans(ed, i, c.spans[static_cast<std::size_t>(i)]);
        // From the second case on story.odt already exists, but the first save made it the
        // document's own, so it is replaced without a question and needs no key.
        ed._save_to(dir / "story.odt");
        EXPECT_EQ(ed.message(), U"Saved (ODT): story.odt") << c.what;
        const DocumentContent back = read_document(dir / "story.odt");
        EXPECT_EQ(testing::span_lists(back), c.spans) << c.what;
    }
}

TEST_F(FilesTest, CancelledSavesLeaveTheDocumentUntitledAndModified) {
    EditorAccess::modified(ed) = true;
    // Escape leaves the prompt, and Enter on an empty name counts as a cancel too, not as a file
    // called ".odt".
    for (const std::string& k : {ESC, std::string("\r")}) {
        keys(k);
        ed.do_save();
        EXPECT_EQ(ed.message(), U"Save cancelled.");
        EXPECT_EQ(ed.filepath(), std::nullopt);
        EXPECT_TRUE(ed.modified());
    }
    start_in();
    keys(ESC);
    ed.do_save_as();
    EXPECT_EQ(ed.message(), U"Save As cancelled.");
    // The browser must leave the cursor visibility at 1 when it is cancelled, just as after a
    // completed save.
    EXPECT_EQ(screen.cursor_visibility, 1);
    EXPECT_TRUE(ed.modified());
    // An empty directory also proves that no cancelled attempt left a partial file behind.
    EXPECT_TRUE(files_in(dir.path()).empty());
}

TEST_F(FilesTest, OverwriteQuestionOnlyYesWrites) {
    write_file(dir / "story.odt", "old");
    // Lower and upper case n, plain Enter and Escape all refuse. Enter is the one to watch: it
    // must not turn into a yes by default.
    for (const std::string& k : {std::string("n"), std::string("N"), std::string("\r"), ESC}) {
        EditorAccess::modified(ed) = true;
        // Enter ends the name and the last key answers the question. "story" becomes story.odt
        // before the check for an existing file, so the question comes although no file is called
        // "story". A refused save leaves the document untitled, which is why each round types the
        // name again.
        keys(dir / "story\r" + k);
        ed.do_save();
        EXPECT_EQ(ed.message(), U"Save cancelled.");
        EXPECT_TRUE(ed.modified());
        EXPECT_EQ(read_file(dir / "story.odt"), "old");
        EXPECT_TRUE(all_read());
    }
    keys(dir / "story\rY");
    ed.do_save();
    EXPECT_EQ(ed.message(), U"Saved (ODT): story.odt");
    EXPECT_TRUE(is_odt(dir / "story.odt"));
    EXPECT_TRUE(all_read());
}

// The document's own file is recognised as a file, not by comparing path strings: "/./own.txt" and
// "//own.txt" reach the same file as the plain spelling. No answer is queued, and the message
// shows the bare file name for all three.
TEST_F(FilesTest, OwnFileIsOverwrittenWithoutAQuestionHoweverItIsWritten) {
    write_file(dir / "own.txt", "old");
    for (const std::string& spelling : {dir / "own.txt", dir.path() + "/./own.txt", dir.path() + "//own.txt"}) {
        // A save may store the spelling it was given as the path, so ownership is set afresh
        // through the plain spelling before each round.
        own(dir / "own.txt");
        EditorAccess::modified(ed) = true;
        ed._save_to(spelling);
        EXPECT_EQ(ed.message(), U"Saved (TXT): own.txt") << spelling;
        EXPECT_TRUE(all_read());
    }
}

TEST_F(FilesTest, FormattingLossQuestionComesBeforeTheOverwriteQuestion) {
    write_file(dir / "other.md", "old");
    set_text({U"bold"});
    set_spans(ed, 0, SpanList{{0, 4, FMT_BOLD}});
    EditorAccess::modified(ed) = true;

    // A single "n" answers the formatting question and ends the save there. The overwrite question
    // never gets its turn.
    keys("n");
    ed._save_to(dir / "other.md");
    EXPECT_EQ(ed.message(), U"Save cancelled.");
    EXPECT_TRUE(all_read());

    // The "y" accepts the loss of formatting and the "n" then protects the existing file, so two
    // separate answers are needed and the second can still stop the save.
    keys("yn");
    ed._save_to(dir / "other.md");
    EXPECT_EQ(ed.message(), U"Save cancelled.");
    EXPECT_EQ(read_file(dir / "other.md"), "old");

    keys("yy");
    ed._save_to(dir / "other.md");
    EXPECT_EQ(ed.message(), U"Saved (MD): other.md");
    EXPECT_EQ(read_file(dir / "other.md"), "bold");
    EXPECT_FALSE(ed.modified());
    // The Markdown file holds just the word, but the open document keeps its bold span: agreeing
    // to the loss concerns the file and not the text being edited.
    EXPECT_EQ(ed.fmt_lines()[0], (SpanList{{0, 4, FMT_BOLD}}));

    // Its own file now: only the formatting question again.
    keys("y");
    // The spans are still there, so the loss would happen again and is asked about again, even
    // right after a successful save.
    ed.do_save();
    EXPECT_EQ(ed.message(), U"Saved (MD): other.md");
    EXPECT_TRUE(all_read());

    // A page break alone is formatting too; plain text without any asks nothing.
    set_spans(ed, 0, LineSpans());
    // The spans were cleared on the line before, so the page break is the single piece of
    // formatting left and must count by itself.
    set_pagebreaks(ed, {0});
    EXPECT_TRUE(ed._has_formatting());
    set_pagebreaks(ed, {});
    EXPECT_FALSE(ed._has_formatting());
    // With spans and page break both gone, and the file already the document's own, neither
    // question applies and no key is queued.
    ed.do_save();
    EXPECT_EQ(ed.message(), U"Saved (MD): other.md");
}

TEST_F(FilesTest, AFileThatFailedToLoadIsNotTheDocumentsOwn) {
    // No archive at all, and an archive whose content does not parse.
    ZipWriter zip;
    // The ODF packaging rules want mimetype as the first entry. This archive is therefore a whole
    // package whose content.xml is the one broken part, so the failure comes from the XML and not
    // from the zip layer, unlike the first sample.
    zip.add("mimetype", "application/vnd.oasis.opendocument.text", false);
    zip.add("content.xml", "<broken", true);
    const std::string damaged_packages[] = {"not a package", zip.finish()};
    for (const std::string& damaged : damaged_packages) {
        write_file(dir / "broken.odt", damaged);
        MemoryScreen screen2{20, 80};
        // A second editor with its own screen is needed because the load happens at construction.
        // Its keys are queued on screen2 and do not mix with the fixture's.
        Editor loaded(screen2, dir / "broken.odt");
        // Everything below relies on the load having failed, so the test stops here if it did not.
        ASSERT_TRUE(loaded.message().starts_with(U"Error opening file: "));
        loaded.insert_char(U'x');
        // The failed load keeps the path, so no name is asked for and this key goes to the
        // overwrite question. Without that question the damaged bytes, perhaps the user's last
        // copy, would be replaced by a document holding just "x".
        screen2.type("n");
        loaded.do_save();
        EXPECT_EQ(loaded.message(), U"Save cancelled.");
        EXPECT_EQ(read_file(dir / "broken.odt"), damaged);

        // A damaged file is replaced by a fresh package once the user agrees; then it is the
        // document's own and saves go on without a question.
        screen2.type("y");
        loaded.do_save();
        EXPECT_EQ(loaded.message(), U"Saved (ODT): broken.odt");
        EXPECT_EQ(read_odt_lines(dir / "broken.odt"), std::vector<std::u32string>{U"x"});
        loaded.do_save();
        EXPECT_EQ(loaded.message(), U"Saved (ODT): broken.odt");
        EXPECT_TRUE(screen2.input.empty());
    }
}

// A save asks first once the document's path has come to name another file than the one read
// or last written, and "n" leaves that file as it is; a file changed in place is still its own.
TEST_F(FilesTest, APathThatHasComeToNameAnotherFileAsksBeforeTheSave) {
    namespace fs = std::filesystem;
    const std::string path = dir / "doc.txt", other = dir / "other.txt";
    // Appending changes the contents of the same file, while a rename puts a different file under
    // the old name. That difference, and not the changed bytes, decides whether a question comes.
    const struct {
        const char* what;
        std::function<void()> change;
        bool asked;
    } cases[] = {
        {"nothing changed", [] {}, false},
        {"written in place", [&] { testing::append_file(path, " more"); }, false},
        {"another file renamed over it",
         [&] {
             write_file(dir / "new.txt", "planted");
             fs::rename(dir / "new.txt", path);
         },
         true},
        {"a link planted in its place",
         [&] {
             // The old file has to go first, since a symlink cannot be created over an existing
             // name. The relative target is resolved from the link's own directory, so the path
             // now leads to `other`.
             fs::remove(path);
             fs::create_symlink("other.txt", path);
         },
         true},
        {"a file made where there was none", [&] { write_file(path, "planted"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case left, and for a symlink the link itself and not its
        // target. The write that follows gives `other` its contents back for the new case.
        fs::remove(path);
        write_file(other, "theirs");
        // A string_view compares the characters; comparing the two const char* directly would
        // compare addresses.
        const bool existed = std::string_view(c.what) != "a file made where there was none";
        if (existed) write_file(path, "mine");
        MemoryScreen screen2{20, 80};
        Editor opened(screen2, path);
        ASSERT_EQ(opened.message(), existed ? U"Opened: doc.txt" : U"New file: doc.txt");
        opened.insert_char(U'x');
        c.change();
        // Read after the change, so it holds what the refusal has to preserve. In the symlink case
        // this reads through the link and gives "theirs".
        const std::string there = read_file(path);
        // Queued in all cases, also those that must not ask: there it stays in the input and is
        // counted below.
        screen2.type("n");
        opened.do_save();
        if (c.asked) {
            EXPECT_EQ(opened.message(), U"Save cancelled.");
            EXPECT_EQ(read_file(path), there);
            EXPECT_EQ(read_file(other), "theirs");
            EXPECT_TRUE(opened.modified());
            // Agreed to, the save writes; from then on the file is the document's own.
            screen2.type("y");
            opened.do_save();
        }
        EXPECT_EQ(opened.message(), U"Saved (TXT): doc.txt");
        // The save writes the document and merges nothing. The x went in front of "mine", giving
        // "xmine", and the " more" appended on disk is gone.
        EXPECT_EQ(read_file(path), existed ? "xmine" : "x");
        EXPECT_EQ(screen2.input.size(), c.asked ? 0u : 1u);  // the "n" not asked for stays unread
        // Drops the unread "n", so that the empty check at the end speaks for the second save
        // alone.
        screen2.input.clear();
        opened.insert_char(U'y');
        opened.do_save();
        EXPECT_EQ(opened.message(), U"Saved (TXT): doc.txt");
        EXPECT_TRUE(screen2.input.empty());
    }
}

// The same protection for a document opened through the browser in a running editor, a different
// route from the path handed to the constructor above.
TEST_F(FilesTest, AFilePutInPlaceOfAnOpenedOneAsksBeforeTheSave) {
    start_in();
    write_file(dir / "b.txt", "mine");
    keys("b\r");
    ed.do_open();
    ASSERT_EQ(ed.message(), U"Opened: b.txt");
    write_file(dir / "new.txt", "planted");
    std::filesystem::rename(dir / "new.txt", dir / "b.txt");
    ed.insert_char(U'x');
    keys("n");
    ed.do_save();
    EXPECT_EQ(ed.message(), U"Save cancelled.");
    EXPECT_EQ(read_file(dir / "b.txt"), "planted");
    EXPECT_TRUE(all_read());
}

// Each failure keeps the document modified, the old file byte for byte and no temporary file.
TEST_F(FilesTest, FailedSavesReportAndKeepEverything) {
    // A directory cannot be replaced by a saved file, so this name exists and yet every save to it
    // fails.
    std::filesystem::create_directory(dir / "taken.odt");
    set_text({U"words"});
    EditorAccess::modified(ed) = true;

    // The target does not exist, so no question comes before the error and no key is queued.
    ed._save_to(dir / "missing/story.odt");
    EXPECT_TRUE(ed.message().starts_with(U"Save error: ")) << utf8_encode(ed.message());
    // The directory counts as something existing, so the overwrite question comes first; the write
    // fails after the yes.
    keys("y");
    ed._save_to(dir / "taken.odt");
    EXPECT_TRUE(ed.message().starts_with(U"Save error: ")) << utf8_encode(ed.message());
    EXPECT_TRUE(ed.modified());
    EXPECT_EQ(ed.filepath(), std::nullopt);
    // Just the directory made above is listed, so neither attempt left a temporary file.
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"taken.odt"});

    // The file is writable for everybody but its directory is not, so writing into old.txt
    // directly would succeed, while creating a new file beside it cannot. The expected error thus
    // comes from the directory.
    std::filesystem::create_directory(dir / "ro");
    write_file(dir / "ro/old.txt", "old words");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((dir / "ro").c_str(), 0555);
    ::chmod((dir / "ro/old.txt").c_str(), 0666);
    const std::string ro = dir / "ro";
    // Permission bits do not hold back root, so under root the save would succeed unless
    // privileges are dropped. All conditions are joined into the one bool that the callback
    // returns.
    quorbel::testing::run_unprivileged([&] {
        // Makes the file the document's own, so that no overwrite question gets in the way of the
        // error.
        own(ro + "/old.txt");
        ed._save_to(ro + "/old.txt");
        return ed.message().starts_with(U"Save error: ") && ed.modified() && read_file(ro + "/old.txt") == "old words" &&
               files_in(ro) == std::vector<std::string>{"old.txt"};
    });
}

TEST_F(FilesTest, SaveAsWritesTheNameTypedInTheBrowser) {
    start_in();
    write_file(dir / "old.odt", "");
    set_text({U"new"});
    EditorAccess::modified(ed) = true;
    // A name that matches no entry is taken as a new file, and the extension rules of the plain
    // save apply to it: draft becomes draft.odt.
    keys("draft\r");
    ed.do_save_as();
    EXPECT_EQ(ed.message(), U"Saved (ODT): draft.odt");
    EXPECT_EQ(ed.filepath(), dir / "draft.odt");
    EXPECT_EQ(screen.cursor_visibility, 1);
    // Onto its own file: no question.
    keys("draft.odt\r");
    ed.do_save_as();
    EXPECT_EQ(ed.message(), U"Saved (ODT): draft.odt");
    EXPECT_TRUE(all_read());
}

// A paragraph far longer than a chunk is written whole and read back whole, in both formats.
TEST_F(FilesTest, ALongParagraphSavesAndReopensIdentically) {
    std::u32string text;
    // One round adds 10 code points (5 + 1 + 4), so 30,000 rounds give exactly 300,000. In UTF-8 a
    // round takes 14 bytes, so byte and character counts differ. The changing letter exposes
    // swapped or lost pieces, and the double spaces matter because ODF collapses plain runs of
    // spaces on reading.
    for (int i = 0; text.size() < 300'000; ++i) text += U"caf\u00E9 " + std::u32string(1, static_cast<char32_t>(U'a' + i % 26)) + U"  \U0001F600 ";
    for (const char* name : {"long.txt", "long.odt"}) {
        set_text({U"before", text, U"after"});
        // Sets the path directly, which skips the prompt; the file does not exist yet, so there is
        // no overwrite question either.
        EditorAccess::filepath(ed) = dir / name;
        EditorAccess::modified(ed) = true;
        ed.do_save();
        EXPECT_FALSE(ed.modified()) << name;
        const std::vector<std::u32string> expected{U"before", text, U"after"};
        if (is_odt(dir / name)) {
            EXPECT_EQ(read_odt_lines(dir / name), expected);
        } else {
            EXPECT_EQ(read_file(dir / name), "before\n" + utf8_encode(text) + "\nafter");
        }
        const DocumentContent back = read_document(dir / name);
        EXPECT_EQ(std::vector<std::u32string>(back.lines.begin(), back.lines.end()), expected) << name;
    }
}

// Lines stored one byte a code point, lines stored four, and a long line of chunks of both
// widths are written and read back identically, in both formats.
TEST_F(FilesTest, TextOfBothWidthsSavesAndReopensIdentically) {
    std::u32string mixed;
    // Even rounds begin with two characters that need more than one byte, and odd rounds hold just
    // U+00FF and a space, which fit in one. Each run is about half of MAX_FLAT, so the line passes
    // the flat limit and alternates between narrow and wide stretches.
    for (int i = 0; mixed.size() < 3 * Line::MAX_FLAT; ++i)
        mixed += i % 2 ? std::u32string(Line::MAX_FLAT / 2, U'\u00FF') + U" " : U"\u4E16\u754C " + std::u32string(Line::MAX_FLAT / 2, U'q');
    // The values sit on borders: U+0080 is the first beyond ASCII, U+00FF the last that fits one
    // byte and U+0100 the first that does not. Between U+00BF and U+00C0 the UTF-8 lead byte goes
    // from C2 to C3. The empty line must survive as a line.
    const std::vector<std::u32string> lines{
        U"plain ASCII", U"caf\u00E9 \u00FF\u00A0\u0080 \u00BF\u00C0", U"", U"\u0100 after Latin",
        U"\u4E16\u754C \U0001F600", mixed, U"last \u00FF",
    };
    std::string bytes;
    for (const std::u32string& l : lines) bytes += utf8_encode(l) + "\n";
    // The loop ends every line with a newline, but the saved file has none after its last line.
    bytes.pop_back();
    for (const char* name : {"widths.txt", "widths.odt"}) {
        set_text(lines);
        EditorAccess::filepath(ed) = dir / name;
        EditorAccess::modified(ed) = true;
        ed.do_save();
        EXPECT_FALSE(ed.modified()) << name;
        if (is_odt(dir / name)) EXPECT_EQ(read_odt_lines(dir / name), lines);
        else EXPECT_EQ(read_file(dir / name), bytes);
        const DocumentContent back = read_document(dir / name);
        EXPECT_EQ(std::vector<std::u32string>(back.lines.begin(), back.lines.end()), lines) << name;
    }
}

}  // namespace
}  // namespace quorbel::test
