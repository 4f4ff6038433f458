// Fakes and generated font files for the font-zoom tests: a terminal port that records the
// bytes it is given, a console that records its requests, and PSF1/PSF2 files built in memory.
#pragma once

#include "fonts/console_device.hpp"
#include "fonts/font_system.hpp"
#include "fonts/tty_port.hpp"
#include "support/fake_process_runner.hpp"

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorbel::test {

class FakeTtyPort : public TtyPort {
public:
    bool write(std::string_view bytes) override {
        if (!writable) return false;
        written.emplace_back(bytes);
        return true;
    }
    std::optional<std::pair<int, int>> window_size() override {
        ++size_polls;
        return size_at ? size_at(size_polls) : std::optional<std::pair<int, int>>{{80, 24}};
    }
    void signal_resize() override {
        ++resize_signals;
        if (on_signal) on_signal();
    }

    bool writable = true;
    std::vector<std::string> written;
    int size_polls = 0;
    // The size seen by the n-th poll (1 is the one before the wait); fixed 80x24 when unset.
    std::function<std::optional<std::pair<int, int>>(int)> size_at;
    int resize_signals = 0;
    std::function<void()> on_signal;  // what the signal's handler does, when a test needs it
};

class FakeConsole : public ConsoleDevice {
public:
    struct FontRequest {
        ConsoleFontDesc desc;
        std::vector<unsigned char> data;  // copied while the request is under way
    };

    bool ioctl(unsigned long request, void* arg) override {
        requests.push_back(request);
        if (request == KDFONTOP) {
            auto* d = static_cast<ConsoleFontDesc*>(arg);
            std::size_t size = (d->width + 7) / 8 * KDFONTOP_GLYPH_ROWS * d->charcount;
            fonts.push_back({*d, std::vector<unsigned char>(d->data, d->data + size)});
        }
        return is_console;
    }

    bool is_console = false;
    std::vector<unsigned long> requests;
    std::vector<FontRequest> fonts;
};

// A font system made of fakes; env holds exactly the given variables.
struct FakeFontSystem {
    explicit FakeFontSystem(std::map<std::string, std::string> vars = {}) : env(std::move(vars)) {}

    FontSystem get() { return {env_of(env), &runner, &tty, &console, dirs}; }

    std::map<std::string, std::string> env;
    std::vector<std::string> dirs;  // the console font directories
    FakeProcessRunner runner;
    FakeTtyPort tty;
    FakeConsole console;
};

// Makes the editor and the diagnostic use sys while it lives.
class ScopedFontSystem {
public:
    explicit ScopedFontSystem(FakeFontSystem& sys) : current_(sys.get()), previous_(install_font_system(&current_)) {}
    ~ScopedFontSystem() { install_font_system(previous_); }
    ScopedFontSystem(const ScopedFontSystem&) = delete;
    ScopedFontSystem& operator=(const ScopedFontSystem&) = delete;

private:
    FontSystem current_;
    const FontSystem* previous_;
};

// Glyph g's bytes are filled with (g + 1) & 0xFF so that misplaced glyphs show.
inline std::string glyph_bytes(unsigned count, unsigned bytes_per_glyph) {
    std::string data;
    for (unsigned g = 0; g < count; ++g) data.append(bytes_per_glyph, static_cast<char>((g + 1) & 0xFF));
    return data;
}

inline std::string psf1_font(unsigned charsize, unsigned mode = 0) {
    std::string s{'\x36', '\x04', static_cast<char>(mode), static_cast<char>(charsize)};
    return s + glyph_bytes((mode & 1) ? 512 : 256, charsize);
}

inline void put_u32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct Psf2Header {
    std::uint32_t width = 8, height = 16, length = 256;
    std::uint32_t charsize = 0;  // 0: height * bytes per row
    std::uint32_t headersize = 32;
};

// Just the header: headersize bytes when that is 33..64 (zero-padded), else 32.
inline std::string psf2_header(Psf2Header h) {
    if (h.charsize == 0) h.charsize = h.height * ((h.width + 7) / 8);
    std::string s(h.headersize > 32 && h.headersize <= 64 ? h.headersize : 32, '\0');
    s[0] = '\x72', s[1] = '\xB5', s[2] = '\x4A', s[3] = '\x86';
    put_u32(s, 8, h.headersize);
    put_u32(s, 16, h.length);
    put_u32(s, 20, h.charsize);
    put_u32(s, 24, h.height);
    put_u32(s, 28, h.width);
    return s;
}

inline std::string psf2_font(unsigned width, unsigned height, unsigned count = 256) {
    Psf2Header h{width, height, count};
    return psf2_header(h) + glyph_bytes(count, height * ((width + 7) / 8));
}

inline std::string gzip(const std::string& data) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&zs, data.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace quorbel::test
