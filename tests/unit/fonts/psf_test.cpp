/*
 * Checks the reading of PSF console fonts in two layers: psf_parse on bytes in memory, then
 * open_font_file and psf_font_size on files. The fonts come from builder helpers, so many bad
 * cases are a good font cut short or a header with one field out of range. A refusal is an empty
 * result, not an exception. The file test first writes all its variants to a scratch directory and
 * then reads them back.
 */
#include "fonts/psf.hpp"
#include "support/font_fakes.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quorbel {
namespace {

using test::psf1_font;
using test::psf2_font;
using test::psf2_header;
using test::Psf2Header;

TEST(PsfParse, ReadsTheGeometryOfBothVersions) {
    // In version 1 the lowest mode bit alone picks 512 glyphs over 256; mode 2 leaves the geometry
    // as mode 0 has it.
    EXPECT_EQ(psf_parse(psf1_font(16, 0)), (PsfHeaderInfo{8, 16, 256, 16, 4}));
    EXPECT_EQ(psf_parse(psf1_font(16, 1)), (PsfHeaderInfo{8, 16, 512, 16, 4}));
    EXPECT_EQ(psf_parse(psf1_font(16, 2)), (PsfHeaderInfo{8, 16, 256, 16, 4}));
    EXPECT_EQ(psf_parse(psf1_font(16, 3)), (PsfHeaderInfo{8, 16, 512, 16, 4}));
    EXPECT_EQ(psf_parse(psf2_font(16, 32, 512)), (PsfHeaderInfo{16, 32, 512, 64, 32}));
    // Rows are padded to whole bytes: 12 pixels take 2 bytes, and 24 rows make 48 bytes a glyph.
    EXPECT_EQ(psf_parse(psf2_font(12, 24, 10)), (PsfHeaderInfo{12, 24, 10, 48, 32}));
    // A unicode table after the glyphs and a header longer than 32 bytes are fine.
    EXPECT_TRUE(psf_parse(psf2_font(8, 8) + "\x41\xff"));
    // The last field is the header size, which the parser must report as 40 rather than assume 32.
    Psf2Header longer{8, 8, 1, 0, 40};
    EXPECT_EQ(psf_parse(psf2_header(longer) + std::string(8, 'x')), (PsfHeaderInfo{8, 8, 1, 8, 40}));
}

TEST(PsfParse, RefusesWhatIsNotACompleteUsableFont) {
    std::string ok1 = psf1_font(16);
    std::string ok2 = psf2_font(8, 16);
    // The amount of glyph data is given separately, so that it can fit the header and leave one
    // fault to find. Width 33 needs 5 bytes a row, and 16 rows make the 80 bytes passed, so only
    // the width can be the cause of the refusal.
    auto with_header = [](Psf2Header h, std::size_t data) { return psf2_header(h) + std::string(data, '\x11'); };
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"no magic", std::string(600, 'a')},
        {"psf1 header only", ok1.substr(0, 4)},
        {"psf1 truncated glyphs", ok1.substr(0, ok1.size() - 1)},
        {"psf1 zero height", std::string{'\x36', '\x04', 0, 0}},
        {"psf1 height over 32", psf1_font(33)},
        {"psf2 31 bytes", ok2.substr(0, 31)},
        {"psf2 truncated glyphs", ok2.substr(0, ok2.size() - 1)},
        {"psf2 width 0", with_header({0, 16, 1, 16}, 16)},
        {"psf2 width 33", with_header({33, 16, 1}, 80)},
        {"psf2 height 33", with_header({8, 33, 1}, 33)},
        {"psf2 no glyphs", with_header({8, 16, 0}, 0)},
        {"psf2 513 glyphs", with_header({8, 1, 513}, 513)},
        {"psf2 charsize not rows times row bytes", with_header({8, 16, 1, 17}, 17)},
        {"psf2 header size under 32", with_header({8, 1, 1, 1, 16}, 64)},
        {"psf2 header size past the end", with_header({8, 1, 1, 1, 4000}, 1)},
        // length * charsize wraps 32 bits: 0x80000001 * 2 == 2 (mod 2^32)
        {"psf2 count overflow", with_header({8, 2, 0x80000001u, 2}, 64)},
        {"psf2 header size overflow", with_header({8, 1, 1, 1, 0xFFFFFFF0u}, 64)},
    };
    for (const auto& [what, content] : cases) EXPECT_FALSE(psf_parse(content)) << what;
}

TEST(OpenFontFile, DecompressesByNameAndCapsTheSize) {
    testing::TempDir dir;
    std::string font = psf2_font(16, 32, 512);
    testing::write_file(dir / "a.psf", font);
    testing::write_file(dir / "a.psf.gz", test::gzip(font));
    testing::write_file(dir / "A.PSF.GZ", test::gzip(font));
    // The suffix decides, not the content: an uncompressed font under a .gz name is refused.
    testing::write_file(dir / "plain.psf.gz", font);
    testing::write_file(dir / "cut.psf.gz", test::gzip(font).substr(0, 200));
    // Zeros compress to very little, so the cap has to hold for the unpacked size, not just for
    // the size on disk.
    testing::write_file(dir / "bomb.psf.gz", test::gzip(font + std::string(8 << 20, '\0')));
    testing::write_file(dir / "huge.psf", font + std::string(FONT_FILE_MAX_BYTES, '\0'));
    // Two gzip members in a row are one stream; a reader that stopped after the first would return
    // only 100 bytes.
    testing::write_file(dir / "two.psf.gz", test::gzip(font.substr(0, 100)) + test::gzip(font.substr(100)));
    testing::write_file(dir / "empty.psf", "");
    ASSERT_EQ(::mkfifo((dir / "pipe.psf").c_str(), 0600), 0);  // reading it would wait for a writer

    EXPECT_EQ(open_font_file(dir / "a.psf.gz"), font);
    EXPECT_EQ(psf_font_size(dir / "a.psf.gz"), psf_font_size(dir / "a.psf"));
    EXPECT_TRUE(psf_font_size(dir / "a.psf"));
    EXPECT_EQ(open_font_file(dir / "two.psf.gz"), font);
    // An empty file opens successfully as an empty string, which differs from a failed open; it is
    // the parser that turns it down.
    EXPECT_EQ(open_font_file(dir / "empty.psf"), "");
    EXPECT_FALSE(psf_font_size(dir / "empty.psf"));
    // Capital suffix: read as it is, and gzip bytes are no font.
    EXPECT_TRUE(open_font_file(dir / "A.PSF.GZ"));
    EXPECT_FALSE(psf_font_size(dir / "A.PSF.GZ"));
    for (const char* bad : {"plain.psf.gz", "cut.psf.gz", "bomb.psf.gz", "huge.psf", "missing.psf", "pipe.psf"}) {
        EXPECT_FALSE(open_font_file(dir / bad)) << bad;
        EXPECT_FALSE(psf_font_size(dir / bad)) << bad;
    }
    EXPECT_FALSE(open_font_file(dir.path()));
}

}  // namespace
}  // namespace quorbel
