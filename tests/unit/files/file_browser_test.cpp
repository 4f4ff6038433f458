#include "files/file_browser.hpp"
#include "files_fixture.hpp"

#include "core/color_pairs.hpp"
#include "files/path_names.hpp"
#include "support/editor_access.hpp"

namespace quorbel::test {
namespace {

using testing::write_file;

class BrowserTest : public FilesTest {
protected:
    void SetUp() override {
        for (const char* d : {"Archive", "docs", "Drafts"}) std::filesystem::create_directory(dir / d);
        write_file(dir / "notes.odt", "");
        write_file(dir / "docs/inner.md", "");
        start_in();
    }
    // The screen row of the selected entry, as the last frame drew it.
    std::string selected_row() const {
        for (int y = 1; y < screen.rows(); ++y)
            if (screen.row(y).starts_with(">")) return screen.row_trimmed(y);
        return "";
    }
};

TEST_F(BrowserTest, OpenModeReturnsTheChosenFileAndHidesTheCursor) {
    keys(DOWN + DOWN + DOWN + DOWN + "\r");
    EXPECT_EQ(ed._file_browser(), dir / "notes.odt");
    EXPECT_EQ(screen.cursor_visibility, 0);
    EXPECT_TRUE(all_read());
}

TEST_F(BrowserTest, EscapeAndUnknownSequencesCancelInEitherFocus) {
    for (const std::string& k : {ESC, std::string("\x1b[99~")}) {
        keys(k);
        EXPECT_EQ(ed._file_browser(), std::nullopt);
        keys(k);
        EXPECT_EQ(ed._file_browser(U"Save As", true), std::nullopt);
        keys("\t" + k);
        EXPECT_EQ(ed._file_browser(U"Save As", true), std::nullopt);
        EXPECT_EQ(screen.cursor_visibility, 0);
    }
}

TEST_F(BrowserTest, TypeAheadGrowsOnlyByMatchesAndBackspaceShortensIt) {
    // .., Archive, docs, Drafts, notes.odt
    keys("drx");
    keys(ESC);
    ed._file_browser();
    EXPECT_TRUE(selected_row().starts_with(">  Drafts/")) << selected_row();
    EXPECT_EQ(screen.row_trimmed(19), " Filter: dr_");

    keys("dr\x7f");
    keys(ESC);
    ed._file_browser();
    EXPECT_TRUE(selected_row().starts_with(">  Drafts/"));
    EXPECT_EQ(screen.row_trimmed(19), " Filter: d_");

    // A full stop finds "..", the first row; Backspace with no prefix goes up.
    keys("n.");
    keys(ESC);
    ed._file_browser();
    EXPECT_TRUE(selected_row().starts_with(">  notes.odt"));
    keys("d\x7f\x7f");
    keys(ESC);
    ed._file_browser();
    EXPECT_EQ(screen.row_trimmed(0), " Open: " + parent_directory(dir.path()));
}

TEST_F(BrowserTest, GoingUpReselectsTheDirectoryLeftAndEnteringSelectsRowZero) {
    keys("do\r");  // into docs
    keys(ESC);
    ed._file_browser();
    EXPECT_EQ(screen.row_trimmed(0), " Open: " + dir / "docs");
    EXPECT_TRUE(selected_row().starts_with(">  ../"));

    keys("do\r" + LEFT + ESC);
    ed._file_browser();
    EXPECT_EQ(screen.row_trimmed(0), " Open: " + dir.path());
    EXPECT_TRUE(selected_row().starts_with(">  docs/"));

    keys("do\r\r" + ESC);  // Enter on ".." goes up too
    ed._file_browser();
    EXPECT_TRUE(selected_row().starts_with(">  docs/"));

    keys("do\r" + DOWN + "\r");
    EXPECT_EQ(ed._file_browser(), dir / "docs/inner.md");
}

TEST_F(BrowserTest, AtTheRootParentKeysDoNothing) {
    EditorAccess::filepath(ed) = "/x.odt";
    keys(LEFT + "\x7f" + ESC);
    ed._file_browser();
    EXPECT_EQ(screen.row_trimmed(0), " Open: /");
    EXPECT_NE(screen.row(1).substr(3, 3), "../");
}

TEST_F(BrowserTest, NewNameModeCopiesFileNamesAndReturnsTheTrimmedFieldJoined) {
    // Down onto a file copies its name; onto a directory leaves the field alone.
    keys("\t" + DOWN + DOWN + DOWN + DOWN + UP + ESC);
    ed._file_browser(U"Save As", true);
    EXPECT_EQ(screen.row_trimmed(18), " Filename: notes.odt");

    // Enter on a file moves the focus to the field; a second Enter confirms.
    keys("\tn\r\r");
    EXPECT_EQ(ed._file_browser(U"Save As", true), dir / "notes.odt");

    const std::pair<std::string, std::string> cases[] = {
        {"  report.odt  ", dir / "report.odt"},
        {"/tmp/x.odt", "/tmp/x.odt"},
        {"sub/x.odt", dir / "sub/x.odt"},
        {"\xC3\xA9t\xC3\xA9.md", dir / "\xC3\xA9t\xC3\xA9.md"},
    };
    for (const auto& [typed, path] : cases) {
        keys(typed + "\r");
        EXPECT_EQ(ed._file_browser(U"Save As", true), path) << typed;
    }
    // An empty or blank field keeps the browser open.
    keys("   \r\r" + ESC);
    EXPECT_EQ(ed._file_browser(U"Save As", true), std::nullopt);
    EXPECT_TRUE(all_read());
}

// A listed name that is not valid UTF-8 shows with U+FFFD in the field; taken unedited it names
// the listed file byte for byte, edited it is the text of the field.
TEST_F(BrowserTest, ListedNameTakenUneditedKeepsItsBytes) {
    write_file(dir / "bad\xff.md", "");
    const std::pair<std::string, std::string> cases[] = {
        {"\tb\r\r", dir / "bad\xff.md"},
        {"\tb\r" + LEFT + LEFT + RIGHT + "\r", dir / "bad\xff.md"},
        {"\tb\r\x7fx\r", dir / "bad\xEF\xBF\xBD.mx"},
        {"\tb\r\x7f" "d\r", dir / "bad\xff.md"},
    };
    for (const auto& [typed, path] : cases) {
        keys(typed);
        EXPECT_EQ(ed._file_browser(U"Save As", true), path);
    }
    EXPECT_TRUE(all_read());
}

TEST_F(BrowserTest, NameFieldEditingKeys) {
    const std::string home = "\x1b[H", end = "\x1b[F", del = "\x1b[3~";
    keys("acd" + LEFT + LEFT + "b" + home + "<" + end + ">" + LEFT + "\x7f" + del + home + del + "\r");
    EXPECT_EQ(ed._file_browser(U"Save As", true), dir / "abc");
    // Stray continuation bytes are dropped and do not hold back what follows.
    keys("\x80\x80\x80\x80\x80" "a\xC3\xA9\r");
    EXPECT_EQ(ed._file_browser(U"Save As", true), dir / "a\xC3\xA9");
    EXPECT_TRUE(ed._fb_utf8_buf().empty());
}

TEST_F(BrowserTest, FrameShowsTitleRowsFieldAndFooter) {
    keys("\t" + DOWN + ESC);
    ed._file_browser(U"Save As", true);
    EXPECT_EQ(screen.row_trimmed(0), " Save As: " + dir.path());
    EXPECT_EQ(pair_of(screen.cell(0, 0).attr), PAIR_BAR);
    EXPECT_EQ(screen.row_trimmed(1), " " + std::string("  ../"));
    EXPECT_TRUE(screen.row(2).starts_with(">  Archive/"));
    EXPECT_EQ(pair_of(screen.cell(2, 0).attr), PAIR_HIGHLIGHT);
    EXPECT_EQ(screen.row_trimmed(18), " Filename:");
    EXPECT_EQ(pair_of(screen.cell(18, 0).attr), PAIR_INPUT);
    EXPECT_EQ(screen.row_trimmed(19), " \xE2\x86\x91\xE2\x86\x93 move   Enter enter dir/use name   Tab edit filename   ESC cancel");
    // Each row: marker, name column of max(10, w - 30), size in 7, time.
    const std::string notes = screen.row(5);
    EXPECT_EQ(notes.substr(0, 3 + 50), "   notes.odt" + std::string(41, ' '));
    EXPECT_EQ(notes.substr(53, 11), "       0B  ");
}

TEST_F(BrowserTest, FieldCursorCellIsReversedAfterTheLabel) {
    keys(ESC);
    ed._file_browser(U"Save As", true);
    EXPECT_EQ(screen.cursor_y, 18);
    EXPECT_EQ(screen.cursor_x, 11);
    EXPECT_EQ(screen.cell(18, 11).attr, attr_pair(PAIR_HIGHLIGHT) | ATTR_REVERSE);
    EXPECT_EQ(screen.row_trimmed(19), " Type filename   Enter confirm   Tab back to list   ESC cancel");
}

TEST_F(BrowserTest, LongNamesAreCutWithAnEllipsisAndEmptyListsSaySo) {
    write_file(dir / (std::string(46, 'a') + ".txt"), "");  // 50 characters: shown whole
    write_file(dir / (std::string(47, 'b') + ".txt"), "");  // 51: cut
    keys(ESC);
    ed._file_browser();
    EXPECT_EQ(screen.row(5).substr(3, 51), std::string(46, 'a') + ".txt ");
    EXPECT_EQ(screen.row(6).substr(3, 52), std::string(47, 'b') + ".t\xE2\x80\xA6");

    std::filesystem::create_directory(dir / "empty");
    EditorAccess::filepath(ed) = dir / "empty/missing/new.odt";  // a directory that does not exist lists as empty
    keys(ESC);
    ed._file_browser();
    EXPECT_EQ(screen.row_trimmed(1), "  (no .odt/.txt/.md/.fountain files or subdirectories here)");
}

TEST_F(BrowserTest, ScrollKeepsTheSelectionOnScreenAndPagesStopAtTheEnds) {
    for (int i = 0; i < 40; ++i) write_file(dir / ("f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".md"), "");
    // 20 rows, open mode: 18 list rows. Entries: .., 3 dirs, 40 files, notes.odt = 45.
    std::string to25;
    for (int i = 0; i < 25; ++i) to25 += DOWN;
    keys(to25 + ESC);
    ed._file_browser();
    EXPECT_TRUE(screen.row(18).starts_with(">")) << screen.row(18);  // top 8: index 25 on the last row
    keys(to25 + "\x1b[6~\x1b[6~\x1b[6~" + ESC);
    ed._file_browser();
    EXPECT_TRUE(selected_row().starts_with(">  notes.odt"));
    keys("\x1b[5~\x1b[5~\x1b[5~" + ESC);
    ed._file_browser();
    EXPECT_TRUE(selected_row().starts_with(">  ../"));
    EXPECT_TRUE(screen.row(1).starts_with(">"));
}

TEST_F(BrowserTest, TinyScreensStillDrawFieldAndFooter) {
    for (auto [h, w] : {std::pair{3, 10}, {2, 5}, {1, 1}, {0, 0}}) {
        screen.resize(h, w);
        keys(ESC);
        EXPECT_EQ(ed._file_browser(U"Save As", true), std::nullopt);
    }
    screen.resize(3, 40);
    keys(ESC);
    ed._file_browser(U"Save As", true);
    EXPECT_EQ(screen.row_trimmed(1), " Filename:");
    EXPECT_TRUE(screen.row(2).starts_with(" Type filename"));
}

}  // namespace
}  // namespace quorbel::test
