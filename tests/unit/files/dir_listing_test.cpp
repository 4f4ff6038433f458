/*
 * Checks the rows that the file browser shows for a directory: which names are listed, in what
 * order, and with what size and time text. The listing tests build a scratch directory, call
 * `list_dir_entries`, and compare names or whole entries; its second argument leaves out names
 * that begin with a dot. Size formatting is also checked alone, at the borders between units.
 */
#include "files/dir_listing.hpp"
#include "support/temp_dir.hpp"
#include "support/unprivileged.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

namespace quorbel {
namespace {

using testing::TempDir;
using testing::write_file;

// The added slash lets one list of strings check order and kind together, so a directory called
// chapter.txt cannot pass for a document.
std::vector<std::string> names_of(const std::vector<BrowserEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.is_dir ? e.name + "/" : e.name);
    return out;
}

TEST(HumanSize, BytesThenOneDecimalPerUnit) {
    // 1280 is exactly 1.25K and 1792 exactly 1.75K, which round to 1.2 and 1.8. T is the largest
    // unit, so 5 << 50 bytes stay 5120.0T.
    const std::pair<std::uintmax_t, std::u32string> cases[] = {
        {0, U"0B"},
        {1023, U"1023B"},
        {1024, U"1.0K"},
        {1126, U"1.1K"},
        {1280, U"1.2K"},  // ties go to even
        {1536, U"1.5K"},
        {1792, U"1.8K"},
        {1048575, U"1024.0K"},  // the unit is chosen before rounding
        {1048576, U"1.0M"},
        {10ull << 20, U"10.0M"},
        {1ull << 30, U"1.0G"},
        {1ull << 40, U"1.0T"},
        {5ull << 50, U"5120.0T"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(human_size(bytes), text) << bytes;
}

TEST(DirListing, ParentThenDirectoriesThenDocumentsEachByLowerCasedName) {
    TempDir d;
    for (const char* dir : {"zeta", "Alpha", "chapter.txt", ".cache", "0-old"})
        std::filesystem::create_directory(d / dir);
    for (const char* file : {"cherry.odt", "Banana.md", "apple.txt", "_notes.txt", "a2.txt", "a10.txt", "Notes.TXT",
                             ".md", "notes.txt~", "book.odt.bak", "README", "script.fountain", ".notes.txt",
                             "\xC3\x89t\xC3\xA9.md", "zz.md"})
        write_file(d / file, "x");
    // A link to a directory is listed as a directory. A dangling link is judged by its name alone:
    // old.md appears among the documents, while old has no document extension and is left out.
    std::filesystem::create_symlink("zeta", d / "link-dir");
    std::filesystem::create_symlink("missing.md", d / "old.md");
    std::filesystem::create_symlink("missing", d / "old");

    // Names compare character by character, not by number, so a10 precedes a2. Lower-casing puts
    // the underscore before the letters, and the accented name sorts after zz.md.
    EXPECT_EQ(names_of(list_dir_entries(d.path(), false)),
              (std::vector<std::string>{"../", ".cache/", "0-old/", "Alpha/", "chapter.txt/", "link-dir/", "zeta/",
                                        ".md", ".notes.txt", "_notes.txt", "a10.txt", "a2.txt", "apple.txt",
                                        "Banana.md", "cherry.odt", "Notes.TXT", "old.md", "script.fountain", "zz.md",
                                        "\xC3\x89t\xC3\xA9.md"}));
    // Hiding dot names drops .cache, .md and .notes.txt but must keep the parent row.
    EXPECT_EQ(names_of(list_dir_entries(d.path(), true)),
              (std::vector<std::string>{"../", "0-old/", "Alpha/", "chapter.txt/", "link-dir/", "zeta/", "_notes.txt",
                                        "a10.txt", "a2.txt", "apple.txt", "Banana.md", "cherry.odt", "Notes.TXT",
                                        "old.md", "script.fountain", "zz.md", "\xC3\x89t\xC3\xA9.md"}));
}

TEST(DirListing, NamesEqualButForCaseKeepTheSystemsOrder) {
    TempDir d;
    for (const char* file : {"b.txt", "B.TXT", "a.md", "A.md"}) write_file(d / file, "");
    // The system's order is not specified, so it is read at run time. Names with equal sort keys
    // must keep it, which requires a stable sort.
    std::vector<std::string> system_order;
    for (const auto& e : std::filesystem::directory_iterator(d.path())) system_order.push_back(e.path().filename());
    const auto entries = list_dir_entries(d.path(), true);
    std::vector<std::string> as;
    for (const auto& e : entries)
        if (e.name == "a.md" || e.name == "A.md") as.push_back(e.name);
    std::vector<std::string> expected;
    for (const auto& n : system_order)
        if (n == "a.md" || n == "A.md") expected.push_back(n);
    EXPECT_EQ(as, expected);
}

TEST(DirListing, SizesAndMinuteTimesForFilesOnlyTimesForDirectories) {
    TempDir d;
    write_file(d / "big.txt", std::string(1536, 'x'));
    std::filesystem::create_directory(d / "sub");
    std::filesystem::create_symlink("nowhere.odt", d / "gone.odt");
    std::tm tm{};
    // The fields of tm count years from 1900 and months from 0, so 2 is March. The 59 seconds show
    // that the time is cut to the minute, not rounded up to 14:08.
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 14;
    tm.tm_min = 7;
    tm.tm_sec = 59;
    // -1 lets mktime work out daylight saving, so the local time holds in whatever zone the test
    // runs.
    tm.tm_isdst = -1;
    const timeval times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    ASSERT_EQ(::utimes((d / "big.txt").c_str(), times), 0);
    ASSERT_EQ(::utimes((d / "sub").c_str(), times), 0);

    const auto entries = list_dir_entries(d.path(), true);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], (BrowserEntry{"..", true, U"", U""}));
    EXPECT_EQ(entries[1], (BrowserEntry{"sub", true, U"", U"2024-03-05 14:07"}));
    EXPECT_EQ(entries[2], (BrowserEntry{"big.txt", false, U"1.5K", U"2024-03-05 14:07"}));
    // A dangling link has no target to measure, so size and time stay blank but the row remains.
    EXPECT_EQ(entries[3], (BrowserEntry{"gone.odt", false, U"", U""}));
}

TEST(DirListing, RootHasNoParentRowAndEmptyDirectoryOnlyParent) {
    const auto root = list_dir_entries("/", true);
    // This must stop the test on an empty list, since front() would then be undefined.
    ASSERT_FALSE(root.empty());
    EXPECT_NE(root.front().name, "..");
    TempDir d;
    EXPECT_EQ(names_of(list_dir_entries(d.path(), true)), std::vector<std::string>{"../"});
}

// An empty result differs from that of an empty directory, which still has its parent row.
TEST(DirListing, WhatCannotBeListedGivesNothingNotEvenTheParent) {
    TempDir d;
    write_file(d / "file.txt", "");
    EXPECT_TRUE(list_dir_entries(d / "file.txt", true).empty());
    EXPECT_TRUE(list_dir_entries(d / "missing", true).empty());
    std::filesystem::create_directory(d / "locked");
    ::chmod((d / "locked").c_str(), 0);
    ::chmod(d.path().c_str(), 0755);
    const std::string locked = d / "locked";
    // Root can read a directory whatever its mode bits, so the check needs an ordinary user. The
    // scratch directory was opened to 0755 so that the refusal comes from the locked directory and
    // not from its parent.
    quorbel::testing::run_unprivileged([&] { return list_dir_entries(locked, true).empty(); });
}

TEST(DirListing, TenThousandEntriesListed) {
    TempDir d;
    for (int i = 0; i < 10000; ++i) write_file(d / ("Chapter " + std::to_string(i) + ".md"), "");
    const auto entries = list_dir_entries(d.path(), true);
    ASSERT_EQ(entries.size(), 10001u);
    EXPECT_EQ(entries[1].name, "Chapter 0.md");
    EXPECT_EQ(entries[2].name, "Chapter 1.md");
    // After the shared "Chapter 1", the full stop sorts before the digit 0, so 1.md precedes
    // 10.md.
    EXPECT_EQ(entries[3].name, "Chapter 10.md");
}

}  // namespace
}  // namespace quorbel
