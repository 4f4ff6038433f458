/*
 * Repacks font glyphs into the fixed slots that the console's font request reads, and sends
 * console requests through a freshly opened /dev/tty.
 */
#include "fonts/console_device.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

namespace quorbel {

std::optional<std::vector<unsigned char>> kdfontop_glyphs(const PsfHeaderInfo& info, std::string_view content) {
    auto parsed = psf_parse(content);
    // The offsets below come from info, so it has to describe this very content.
    if (!parsed || *parsed != info) return std::nullopt;
    const std::size_t row_bytes = (info.width + 7) / 8;
    // A font 9 pixels wide needs 2 bytes a row, hence 64 bytes a slot; at height 16 a glyph fills
    // the first 32 and the zeroed rest stays blank.
    const std::size_t slot = row_bytes * KDFONTOP_GLYPH_ROWS;
    const std::size_t slots = kdfontop_charcount(info.glyph_count);
    std::vector<unsigned char> out(slots * slot, 0);
    for (std::size_t g = 0; g < info.glyph_count; ++g) {
        const char* src = content.data() + info.header_size + g * info.bytes_per_glyph;
        std::memcpy(out.data() + g * slot, src, info.bytes_per_glyph);
    }
    return out;
}

namespace {

class SystemConsoleDevice : public ConsoleDevice {
public:
    bool ioctl(unsigned long request, void* arg) override {
        int fd = ::open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return false;
        bool ok = ::ioctl(fd, request, arg) >= 0;
        if (::close(fd) != 0) ok = false;
        return ok;
    }
};

}  // namespace

ConsoleDevice& system_console_device() {
    static SystemConsoleDevice device;
    return device;
}

}  // namespace quorbel
