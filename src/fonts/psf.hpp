// PC Screen Font files (PSF1 and PSF2, plain or gzip-compressed): reading and validating them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorbel {

inline constexpr std::array<unsigned char, 2> PSF1_MAGIC{0x36, 0x04};
inline constexpr std::array<unsigned char, 4> PSF2_MAGIC{0x72, 0xB5, 0x4A, 0x86};

// Limits of a usable console font; a file outside them is not a font.
inline constexpr unsigned PSF_MAX_GLYPH_SIDE = 32;
inline constexpr unsigned PSF_MAX_GLYPHS = 512;
// A real font is well under 100 KiB; the cap keeps a hostile file (or gzip bomb) from
// exhausting memory.
inline constexpr std::size_t FONT_FILE_MAX_BYTES = 1 << 20;

// Glyph geometry of one font; the bitmaps are glyph_count * bytes_per_glyph bytes of the
// content starting at header_size, each glyph one row of (width + 7) / 8 bytes per pixel row.
struct PsfHeaderInfo {
    unsigned width = 0;
    unsigned height = 0;
    unsigned glyph_count = 0;
    unsigned bytes_per_glyph = 0;
    unsigned header_size = 0;

    bool operator==(const PsfHeaderInfo&) const = default;
};

// The whole content of a font file, decompressed when the name ends in ".gz"; nothing when it
// cannot be read, is not a regular file, does not decompress or exceeds FONT_FILE_MAX_BYTES.
std::optional<std::string> open_font_file(const std::string& path);

// The geometry of a complete, valid PSF1 or PSF2 font held in content; nothing otherwise.
std::optional<PsfHeaderInfo> psf_parse(std::string_view content);

// psf_parse of open_font_file(path).
std::optional<PsfHeaderInfo> psf_font_size(const std::string& path);

}  // namespace quorbel
