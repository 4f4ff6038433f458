// The fixed texts of the help, about and tutorial screens and the Unicode table.
#include "editor/editor.hpp"
#include "help/about_text.hpp"
#include "help/help_rows.hpp"
#include "help/text_entries.hpp"
#include "help/tutorial_text.hpp"

#include "core/utf8.hpp"
#include "core/key_codes.hpp"
#include "render/key_names.hpp"

#include <gtest/gtest.h>

#include <set>

namespace quorbel {
namespace {

// A line of n equal characters, as used for banners and for the frames of chapter titles.
std::u32string rule(char32_t ch, std::size_t n) { return std::u32string(n, ch); }

TEST(TextEntries, KeepsEmptyEntriesAtBothEnds) {
    // One newline at each end belongs to the way the literal is written and is dropped. What
    // remains splits into an empty entry, " a", "b" and another empty entry, with the leading
    // blank kept.
    EXPECT_EQ(text_entries(U"\n\n a\nb\n\n"), (std::vector<std::u32string>{U"", U" a", U"b", U""}));
    EXPECT_EQ(text_entries(U"\nonly\n"), (std::vector<std::u32string>{U"only"}));
}

TEST(AboutText, HasItsFixedEntriesInPlace) {
    const auto about = about_entries();
    // The checks below index up to entry 46, so a different count has to end the test here.
    ASSERT_EQ(about.size(), 46u);
    // Entries are numbered from 1, hence the entry - 1 where they are looked up.
    const std::vector<std::pair<int, std::u32string>> fixed = {
        {2, U" ──── Press T for Tutorial"},
        {4, U"──── Quorbel (\"Look at all the things it doesn't do!\")"},
        {13, U"──── What Quorbel does"},
        {15, U"Insert another document at the cursor position."},
        {18, U"Find and find-and-replace across the whole document."},
        {21, U"Zoom (terminal font size) without touching the document."},
        {22, U"Toggle the title and status bars for a clean full-screen view."},
        {25, U"──── What Quorbel does not do (by design)"},
        {26, U"No mouse. Hands stay on the keyboard."},
        {33, U"Just a cursor, your words, and nothing in your way."},
        {35, U"──── Quorbel is for writers"},
        {38, U"──── Quorbel is free to use"},
        {41, U"──── Feedback"},
    };
    for (const auto& [entry, text] : fixed) EXPECT_EQ(about[entry - 1], text) << "entry " << entry;
    for (int entry : {1, 3, 6, 8, 10, 12, 24, 34, 37, 40, 43, 44, 46})
        EXPECT_TRUE(about[entry - 1].empty()) << "entry " << entry;
    // These last three checks index from 0, so they look at entries 45, 39 and 42. They fix a
    // prefix or a fragment and leave the rest of the wording free.
    EXPECT_TRUE(about[44].starts_with(U"──── ")) << "the credit line";
    EXPECT_NE(about[38].find(U"quorbel"), std::u32string::npos) << "support page";
    EXPECT_NE(about[41].find(U"@quorbel"), std::u32string::npos) << "feedback address";
}

// Gives each test its own list of the tutorial's entries.
class Tutorial : public ::testing::Test {
protected:
    std::vector<std::u32string> t = tutorial_entries();
    const std::u32string& entry(int n) const { return t[static_cast<std::size_t>(n - 1)]; }
};

TEST_F(Tutorial, CountsEntriesAndKeepsEveryOneOnOneRow) {
    ASSERT_EQ(t.size(), 388u);
    // The number of empty entries is fixed too, so adding or removing a spacer means changing this
    // count.
    EXPECT_EQ(std::count(t.begin(), t.end(), U""), 100);
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Sizes count code points, so a box-drawing character counts as one although it takes
        // three bytes in UTF-8. An entry above the limit could wrap and move the rows the screen
        // tests expect.
        EXPECT_LE(t[i].size(), TUTORIAL_LINE_MAX) << "entry " << i + 1 << ": " << utf8_encode(t[i]);
        EXPECT_FALSE(!t[i].empty() && t[i].back() == U' ') << "trailing blank in entry " << i + 1;
    }
}

TEST_F(Tutorial, OpensAndClosesWithBanners) {
    // The two slices below take four entries from each end and need at least that many.
    ASSERT_GE(t.size(), 8u);
    const std::u32string banner = rule(U'═', 60);
    const std::vector<std::u32string> opening = {U"", banner, U" QUORBEL TUTORIAL", banner};
    const std::vector<std::u32string> closing = {banner, U" End of tutorial. Press any key to return.", banner, U""};
    EXPECT_EQ(std::vector<std::u32string>(t.begin(), t.begin() + 4), opening);
    EXPECT_EQ(std::vector<std::u32string>(t.end() - 4, t.end()), closing);
}

// The five chapters come in order, each title framed by rules, set off from what precedes it
// by two empty entries and followed by one.
TEST_F(Tutorial, FramesTheFiveChaptersInOrder) {
    const std::u32string chapter_rule = rule(U'─', 60);
    const std::u32string titles[] = {
        U" 1. GETTING STARTED — THE BASICS",
        U" 2. ADVANCED FUNCTIONS",
        U" 3. EXPERT FUNCTIONS",
        U" 4. WORKING WITH THE MARKDOWN FORMAT",
        U" 5. WORKING WITH THE FOUNTAIN FORMAT",
    };
    // Index of the chapter title found last, used to see that the next one lies further on.
    std::size_t previous = 0;
    for (const std::u32string& title : titles) {
        const auto it = std::find(t.begin(), t.end(), title);
        ASSERT_NE(it, t.end()) << utf8_encode(title);
        EXPECT_EQ(std::count(t.begin(), t.end(), title), 1) << utf8_encode(title);
        const auto at = static_cast<std::size_t>(it - t.begin());
        // Together with the next check this keeps the lookups from at - 4 to at + 2 inside the
        // list.
        ASSERT_GE(at, 4u);
        ASSERT_LT(at + 2, t.size());
        EXPECT_GT(at, previous + 4) << "out of order or empty: " << utf8_encode(title);
        previous = at;
        EXPECT_EQ(t[at - 1], chapter_rule) << utf8_encode(title);
        EXPECT_EQ(t[at + 1], chapter_rule) << utf8_encode(title);
        EXPECT_EQ(t[at + 2], U"") << utf8_encode(title);
        EXPECT_EQ(t[at - 2], U"") << utf8_encode(title);
        EXPECT_EQ(t[at - 3], U"") << utf8_encode(title);
        // The third entry before the frame's upper rule must hold text, so a chapter is set off by
        // exactly two empty entries and not by more.
        EXPECT_NE(t[at - 4], U"") << utf8_encode(title);
    }
    // Nothing else is framed like a chapter.
    EXPECT_EQ(std::count(t.begin(), t.end(), chapter_rule), 10);
}

TEST_F(Tutorial, UnderlinesEverySectionHeadingToItsLength) {
    int headings = 0;
    // Leaves out the first and last entry, because an underline needs a heading before it and a
    // block after it.
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        const std::u32string& line = t[i];
        // True for a line made up of nothing but the thin rule character. The page break example
        // has blanks and words in it and so does not count.
        const bool underline = !line.empty() && line.find_first_not_of(U'─') == std::u32string::npos;
        // Rules of 60 characters frame the chapter titles, which have their own test.
        if (!underline || line.size() == 60) continue;
        ++headings;
        const std::u32string& heading = t[i - 1];
        // One heading has 34 characters but a rule of 35, so its length is given as a case of its
        // own. Other rules must match their heading exactly.
        const std::size_t expected = heading == U"Working with LibreOffice documents" ? 35 : heading.size();
        EXPECT_EQ(line.size(), expected) << utf8_encode(heading);
        EXPECT_NE(t[i + 1], U"") << "the first block follows " << utf8_encode(heading) << " at once";
        EXPECT_EQ(t[i - 2], U"") << utf8_encode(heading);
    }
    // Without this count the test would also pass if the loop found no underline at all.
    EXPECT_EQ(headings, 24);
}

TEST_F(Tutorial, KeepsTheExactExamples) {
    const std::vector<std::u32string> exact = {
        U"    quorbel my-notes.odt",
        U"    Found 'word' at line 7  (← prev  → next)",
        U"  ESC X  — cut (copy and delete)",
        U"    # Chapter One  ── Folded (ESC # to unfold)",
        U"    ─────────────────────────── Page Break ──",
        U"    ~/.config/quorbel/keys.conf      — key bindings",
        U"Valid values for both: ESC  F1-F19  CTRL_SPACE",
        U"1. Open or create a .md file:  quorbel article.md",
        U"1. Create the file:  quorbel screenplay.fountain",
        U"    @McGregor",
    };
    // Compares whole entries, so the indentation and the blanks inside an example count as well.
    for (const auto& line : exact)
        EXPECT_NE(std::find(t.begin(), t.end(), line), t.end()) << utf8_encode(line);
    // Has one blank before the rule, where the Chapter One example above has two. It appears twice
    // in the tutorial, so it is counted and not just looked for.
    const std::u32string folded = U"    # Introduction ── Folded (ESC # to unfold)";
    EXPECT_EQ(folded.size(), 46u);
    EXPECT_EQ(std::count(t.begin(), t.end(), folded), 2);
}

TEST(UnicodeTable, HoldsEachCharacterUnderItsCode) {
    const auto& table = Editor::UNICODE_TABLE_;
    std::set<std::u32string_view> codes;
    for (const auto& row : table) {
        // The size checks come before the code is parsed and the character is read, since a wrong
        // length would make both meaningless.
        ASSERT_EQ(row.hex.size(), 4u) << utf8_encode(std::u32string(row.name));
        for (char32_t c : row.hex) EXPECT_TRUE((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'F'));
        ASSERT_EQ(row.character.size(), 1u);
        // Parses the code as a hexadecimal number and compares it with the character, so 03C0 must
        // stand beside π. The code becomes UTF-8 first because std::stoul takes no 32-bit strings.
        EXPECT_EQ(static_cast<unsigned long>(row.character[0]), std::stoul(utf8_encode(std::u32string(row.hex)), nullptr, 16));
        codes.insert(row.hex);
    }
    EXPECT_EQ(table.size(), 292u);
    // 292 rows with 287 different codes leave five repeats, which the next test names.
    EXPECT_EQ(codes.size(), 287u);
}

TEST(UnicodeTable, RepeatsFiveCodesUnderSecondNames) {
    const auto& table = Editor::UNICODE_TABLE_;
    // Takes row numbers that start at 1, as the pairs below give them.
    auto row = [&](int n) { return table[static_cast<std::size_t>(n - 1)]; };
    // The later row comes first in each pair and the earlier row with the same code second. A row
    // put in or taken out before them shifts these numbers.
    const std::vector<std::pair<int, int>> repeats = {{200, 121}, {267, 218}, {279, 192}, {280, 190}, {281, 191}};
    for (const auto& [repeat, first] : repeats) EXPECT_EQ(row(repeat).hex, row(first).hex) << repeat;
    EXPECT_EQ(row(200).name, U"pi (math)");
    EXPECT_EQ(row(267).name, U"left arrow (misc)");
    EXPECT_EQ(row(1).name, U"A grave");
    EXPECT_EQ(row(292).name, U"subscript 4");
}

TEST(HelpRows, FixedRowsFollowTheColumnRules) {
    const auto rows = help_fixed_rows(U"Ctrl+Space", U"ESC");
    ASSERT_EQ(rows.size(), 65u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::u32string& r = rows[i];
        if (r.empty()) continue;
        // A leading blank marks a section header, which is filled up with the rule character to 60
        // columns.
        if (r.starts_with(U" ")) {
            EXPECT_EQ(r.size(), 60u) << "header " << i;
            EXPECT_EQ(r.back(), U'─') << "header " << i;
            continue;
        }
        ASSERT_TRUE(r.starts_with(U"►")) << i;
        // Descriptions are aligned to the right and end in column 41, then come three blanks and
        // the key in column 45. "Open/close help screen" has 22 characters, so 19 blanks follow
        // the marker in column 0 to make 42.
        EXPECT_NE(r[41], U' ') << "description ends at 41 in row " << i;
        EXPECT_EQ(r.substr(42, 3), U"   ") << i;
        EXPECT_NE(r[45], U' ') << "key starts at 45 in row " << i;
    }
    EXPECT_EQ(rows[2], U"►                   Open/close help screen   Ctrl+Space");
    EXPECT_EQ(rows[6], U"►                                   Cancel   ESC again");
    EXPECT_EQ(rows[38], U"►  Insert special character (if supported)   K");
    EXPECT_EQ(rows[61], U"►                 Extend selection by word   Ctrl Shift ←/→");
    // The last fixed row is the header under which the shortcut rows are listed.
    EXPECT_EQ(rows[64], U" ALTERNATIVE SHORTCUTS (CONFIGURABLE IN CONFIG) ────────────");
}

TEST(HelpRows, ShortcutRowsLineUpUnlessTheDescriptionIsLong) {
    // The marker, 28 blanks and 13 letters fill columns 0 to 41. Three blanks and the key with its
    // trailing blank bring the row to 52.
    EXPECT_EQ(help_shortcut_row(U"Open document", U"Ctrl O"), U"►" + std::u32string(28, U' ') + U"Open document   Ctrl O ");
    EXPECT_EQ(help_shortcut_row(U"Open document", U"Ctrl O").size(), 52u);
    // Too long for the column, so the description keeps a single blank after the marker and pushes
    // the key to the right.
    const std::u32string long_desc(45, U'x');
    EXPECT_EQ(help_shortcut_row(long_desc, U"Ctrl X"), U"► " + long_desc + U"   Ctrl X ");
    // Forty letters are the most that still line up: marker, one blank and 40 letters make 42
    // columns, and the key starts in column 45.
    EXPECT_EQ(help_shortcut_row(std::u32string(40, U'y'), U"L").find(U"L"), 45u);
}


TEST(HelpRows, ListTheShippedShortcutsAfterTheFixedRows) {
    const auto rows = help_rows(key_name(KEY_CTRL_SPACE), key_name(27));
    // 65 fixed rows, 25 shortcut rows and a closing empty row.
    ASSERT_EQ(rows.size(), 91u);
    EXPECT_EQ(rows[0], U"");
    EXPECT_EQ(rows[90], U"");
    EXPECT_EQ(rows[65], U"►                            Open document   Ctrl O ");
    EXPECT_EQ(rows[76], U"►                         Redo (undo undo)   Ctrl Alt Z ");
    EXPECT_EQ(rows[77], U"►                              Delete line   Ctrl Y ") << "Ctrl W is left out";
    // An action with two shortcuts takes a row for each of them.
    EXPECT_EQ(rows[83], U"►                         Reset zoom level   Ctrl Alt ] ");
    EXPECT_EQ(rows[84], U"►                         Reset zoom level   Ctrl Alt \\ ");
    EXPECT_EQ(rows[89], U"►             Mark/unmark selection anchor   Ctrl L ");
    // Looks through the whole list, so the shortcut may not turn up in another row either.
    for (const auto& row : rows) EXPECT_EQ(row.find(U"Ctrl W"), std::u32string::npos);
}

TEST(HelpRows, NameTheConfiguredKeys) {
    // The last case uses a code without a name of its own, which is shown as a hexadecimal number.
    // The Cancel row has to follow the action key too, not a fixed ESC.
    const struct {
        int help, action;
        std::u32string row2, row5, row6, title;
    } cases[] = {
        {KEY_CTRL_SPACE, 27, U"►                   Open/close help screen   Ctrl+Space",
         U"►                       Enter command mode   ESC", U"►                                   Cancel   ESC again",
         U"Quorbel help   Ctrl+Space = this screen   ESC = command mode   ↑↓ PgUp PgDn to scroll"},
        {FUNCTION_KEY_CODES[0], KEY_CTRL_SPACE, U"►                   Open/close help screen   F1",
         U"►                       Enter command mode   Ctrl+Space",
         U"►                                   Cancel   Ctrl+Space again",
         U"Quorbel help   F1 = this screen   Ctrl+Space = command mode   ↑↓ PgUp PgDn to scroll"},
        {0x41, 27, U"►                   Open/close help screen   key(0x41)",
         U"►                       Enter command mode   ESC", U"►                                   Cancel   ESC again",
         U"Quorbel help   key(0x41) = this screen   ESC = command mode   ↑↓ PgUp PgDn to scroll"},
    };
    for (const auto& c : cases) {
        const std::u32string h = key_name(c.help), a = key_name(c.action);
        const auto rows = help_rows(h, a);
        EXPECT_EQ(rows[2], c.row2);
        EXPECT_EQ(rows[5], c.row5);
        EXPECT_EQ(rows[6], c.row6);
        // The text comes without the leading blank that the title row on the screen has.
        EXPECT_EQ(help_title(h, a), c.title);
    }
}

}  // namespace
}  // namespace quorbel
