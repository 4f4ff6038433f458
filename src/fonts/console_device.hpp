// The Linux console requests that font zoom issues on /dev/tty, behind a seam so that the
// descriptor they carry can be checked in tests without a console.
#pragma once

#include "fonts/psf.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorbel {

// Request numbers of the Linux console (type 'K').
inline constexpr unsigned long KDGETMODE = 0x4B3B;
inline constexpr unsigned long KDFONTOP = 0x4B72;
inline constexpr unsigned KD_FONT_OP_SET = 0;

// The argument of KDFONTOP, laid out as the kernel reads it.
struct ConsoleFontDesc {
    unsigned int op = 0;
    unsigned int flags = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int charcount = 0;
    unsigned char* data = nullptr;
};

// KD_FONT_OP_SET reads every glyph as 32 pixel rows of (width + 7) / 8 bytes, rows below the
// glyph's height blank, and takes 256 or 512 glyphs.
inline constexpr unsigned KDFONTOP_GLYPH_ROWS = 32;
constexpr unsigned kdfontop_charcount(unsigned glyph_count) { return glyph_count <= 256 ? 256 : 512; }

// The bitmaps of a valid font rearranged for KD_FONT_OP_SET, padded with blank glyphs to 256
// or 512; nothing when the font cannot be carried (see PSF limits).
std::optional<std::vector<unsigned char>> kdfontop_glyphs(const PsfHeaderInfo& info, std::string_view content);

class ConsoleDevice {
public:
    virtual ~ConsoleDevice() = default;
    // Opens /dev/tty read-only, issues one request with arg, closes it; true when all succeeded.
    virtual bool ioctl(unsigned long request, void* arg) = 0;
};

ConsoleDevice& system_console_device();

}  // namespace quorbel
