#include "fonts/psf.hpp"

#include "core/regular_file.hpp"

#include <zlib.h>

#include <cstring>
#include <system_error>

namespace quorbel {

namespace {

// The file whole, or nothing when it is not a regular file, cannot be read or holds more than
// limit bytes: a font that cannot be read is one the scan passes over.
std::optional<std::string> read_font_bytes(const std::string& path, std::size_t limit) {
    try {
        return read_regular_file(path, limit);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

// Decompresses gzip data (one member or several in a row), refusing output beyond limit.
std::optional<std::string> gunzip(const std::string& in, std::size_t limit) {
    z_stream zs{};
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    std::string out;
    char buf[16384];
    bool ok = false;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        int rc = inflate(&zs, Z_NO_FLUSH);
        std::size_t produced = sizeof buf - zs.avail_out;
        if (out.size() + produced > limit) break;
        out.append(buf, produced);
        if (rc == Z_STREAM_END) {
            if (zs.avail_in == 0) {
                ok = true;
                break;
            }
            if (inflateReset(&zs) != Z_OK) break;
            continue;
        }
        if (rc != Z_OK) break;
        // No progress with input left means damaged data; with none left, a cut-off stream.
        if (produced == 0 && zs.avail_in == 0) break;
    }
    inflateEnd(&zs);
    if (!ok) return std::nullopt;
    return out;
}

bool ends_with(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::uint32_t u32le(std::string_view s, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

bool starts_with_magic(std::string_view content, const auto& magic) {
    return content.size() >= magic.size() && std::memcmp(content.data(), magic.data(), magic.size()) == 0;
}

bool valid(const PsfHeaderInfo& h, std::size_t content_size) {
    if (h.width < 1 || h.width > PSF_MAX_GLYPH_SIDE) return false;
    if (h.height < 1 || h.height > PSF_MAX_GLYPH_SIDE) return false;
    if (h.glyph_count < 1 || h.glyph_count > PSF_MAX_GLYPHS) return false;
    if (h.bytes_per_glyph != h.height * ((h.width + 7) / 8)) return false;
    // Every factor is bounded above, so this cannot overflow 64 bits.
    std::uint64_t end = std::uint64_t{h.header_size} + std::uint64_t{h.glyph_count} * h.bytes_per_glyph;
    return end <= content_size;
}

}  // namespace

std::optional<std::string> open_font_file(const std::string& path) {
    if (!ends_with(path, ".gz")) return read_font_bytes(path, FONT_FILE_MAX_BYTES);
    auto packed = read_font_bytes(path, FONT_FILE_MAX_BYTES);
    if (!packed) return std::nullopt;
    return gunzip(*packed, FONT_FILE_MAX_BYTES);
}

std::optional<PsfHeaderInfo> psf_parse(std::string_view content) {
    PsfHeaderInfo h;
    if (starts_with_magic(content, PSF1_MAGIC) && content.size() >= 4) {
        unsigned mode = static_cast<unsigned char>(content[2]);
        unsigned charsize = static_cast<unsigned char>(content[3]);
        h = {8, charsize, (mode & 1) ? 512u : 256u, charsize, 4};
    } else if (starts_with_magic(content, PSF2_MAGIC) && content.size() >= 32) {
        std::uint32_t header_size = u32le(content, 8);
        if (header_size < 32) return std::nullopt;
        h = {u32le(content, 28), u32le(content, 24), u32le(content, 16), u32le(content, 20), header_size};
    } else {
        return std::nullopt;
    }
    if (!valid(h, content.size())) return std::nullopt;
    return h;
}

std::optional<PsfHeaderInfo> psf_font_size(const std::string& path) {
    auto content = open_font_file(path);
    if (!content) return std::nullopt;
    return psf_parse(*content);
}

}  // namespace quorbel
