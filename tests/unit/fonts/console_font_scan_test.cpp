/*
 * Fills temporary directories with small generated fonts and checks which of them a scan keeps and
 * in what order. Two rules work together: a name belongs to the first valid font that carries it,
 * going through the directories in the order given, and among fonts of equal size one is kept,
 * with preferred families first. The resulting list rises by height and then width, which is the
 * order the zoom steps follow.
 */
#include "fonts/console_font_scan.hpp"
#include "support/font_fakes.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorbel {
namespace {

using test::gzip;
using test::psf1_font;
using test::psf2_font;

// "height x width name" per entry, so a whole ladder compares in one line.
std::vector<std::string> ladder(const std::vector<ConsoleFontEntry>& entries) {
    std::vector<std::string> out;
    // Height comes first because the list is sorted by it; a label shown to the user has the width
    // first.
    for (const auto& e : entries) out.push_back(std::to_string(e.height) + "x" + std::to_string(e.width) + " " + e.name);
    return out;
}

TEST(ScanConsoleFonts, OneFontPerSizeSmallestFirstPreferringFamilies) {
    testing::TempDir dir;
    // PSF1 glyphs are always 8 pixels wide, so this format takes just a height. The pairs below
    // share a size on purpose: ter-a beats zz, spleen-b beats aaa and Ter-x beats other. Lat2 and
    // default have no preferred family, and Lat2 is the one kept.
    testing::write_file(dir / "ter-a.psf.gz", gzip(psf1_font(16)));
    testing::write_file(dir / "zz.psf", psf1_font(16));
    testing::write_file(dir / "spleen-b.psf", psf2_font(12, 24));
    testing::write_file(dir / "aaa.psf", psf2_font(12, 24));
    testing::write_file(dir / "default.psf", psf1_font(14));
    testing::write_file(dir / "Lat2.psf", psf1_font(14));
    testing::write_file(dir / "Ter-x.psf", psf2_font(9, 16));
    testing::write_file(dir / "other.psf", psf2_font(9, 16));
    // This and the next four fonts are all 8x8 and none may appear: the .psfu.gz ending, the
    // hidden name, the upper-case ending and the subdirectory each rule one out. A single one
    // accepted would add an 8x8 entry to the list.
    testing::write_file(dir / "q.psfu.gz", gzip(psf1_font(8)));
    testing::write_file(dir / ".hidden.psf", psf1_font(8));
    testing::write_file(dir / "FONT.PSF", psf1_font(8));
    std::filesystem::create_directory(dir / "sub");
    testing::write_file(dir / "sub/deep.psf", psf1_font(8));

    auto fonts = scan_console_fonts({dir.path()});
    EXPECT_EQ(ladder(fonts), (std::vector<std::string>{"14x8 Lat2", "16x8 ter-a", "16x9 Ter-x", "24x12 spleen-b"}));
    ASSERT_EQ(fonts.size(), 4u);
    EXPECT_EQ(fonts[1].path, dir / "ter-a.psf.gz");
}

TEST(ScanConsoleFonts, ANameIsClaimedOnlyByAValidFont) {
    testing::TempDir first, second;
    // Long enough for the 32-byte PSF2 header but far too short for the glyphs, so the header
    // alone must not be enough to accept a font.
    std::string truncated = psf2_font(8, 16).substr(0, 100);
    testing::write_file(first / "x.psf", truncated);         // invalid: x.psf.gz takes the name
    testing::write_file(first / "x.psf.gz", gzip(psf2_font(8, 8)));
    testing::write_file(first / "y.psf", psf2_font(8, 10));  // valid: the later y is not read
    testing::write_file(second / "y.psf", psf2_font(8, 12));
    testing::write_file(first / "z.psf", "not a font");      // invalid: the later z wins
    testing::write_file(second / "z.psf", psf2_font(8, 14));
    testing::write_file(first / "big.psf", psf2_font(40, 40));  // oversize glyphs
    // A valid font followed by 8 MiB of zeros, which gzip packs into a small file. It must be left
    // out although its beginning reads as a font.
    testing::write_file(second / "bomb.psf.gz", gzip(psf1_font(16) + std::string(8 << 20, '\0')));

    // The missing directory is passed over without ending the scan of the others.
    auto fonts = scan_console_fonts({first / "missing", first.path(), second.path()});
    EXPECT_EQ(ladder(fonts), (std::vector<std::string>{"8x8 x", "10x8 y", "14x8 z"}));
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[2].path, second / "z.psf");
}

TEST(ScanConsoleFonts, NothingFoundIsAnEmptyList) {
    testing::TempDir dir;
    testing::write_file(dir / "plain-file", "x");
    // A plain file given as a directory is treated like a missing one: no fonts and no error.
    EXPECT_TRUE(scan_console_fonts({dir / "nope", dir / "plain-file"}).empty());
    EXPECT_TRUE(scan_console_fonts({}).empty());
}

// A lower rank is preferred. The hyphen belongs to the prefix, so "ter" alone ranks with the rest,
// and so does a family name that appears later, as in Lat2-Terminus16.
TEST(FontFamilyRank, PrefixInAnyCase) {
    EXPECT_EQ(font_family_rank("ter-v16n"), 0);
    EXPECT_EQ(font_family_rank("TER-x"), 0);
    EXPECT_EQ(font_family_rank("ter"), 2);
    EXPECT_EQ(font_family_rank("Spleen-8x16"), 1);
    EXPECT_EQ(font_family_rank("Lat2-Terminus16"), 2);
}

}  // namespace
}  // namespace quorbel
