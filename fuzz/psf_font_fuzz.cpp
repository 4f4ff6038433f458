// Feeds arbitrary bytes to the PSF font parser, and those that start like gzip data also as
// the content of a compressed font file; a font it accepts must lie wholly inside the content.
#include "fonts/psf.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

std::string font_path;

void check(const std::optional<quorbel::PsfHeaderInfo>& h, std::size_t size) {
    if (!h) return;
    const std::uint64_t end = std::uint64_t{h->header_size} + std::uint64_t{h->glyph_count} * h->bytes_per_glyph;
    if (end > size || h->width == 0 || h->height == 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string dir = (std::filesystem::temp_directory_path() / "quorbel-fuzz-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    font_path = dir + "/font.psf.gz";
    static const std::string remove_at_exit = dir;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(remove_at_exit, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorbel;
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    check(psf_parse(content), size);
    if (size < 2 || data[0] != 0x1f || data[1] != 0x8b) return 0;

    std::FILE* f = std::fopen(font_path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (const auto unpacked = open_font_file(font_path)) {
        if (unpacked->size() > FONT_FILE_MAX_BYTES) std::abort();
        check(psf_parse(*unpacked), unpacked->size());
    }
    return 0;
}
