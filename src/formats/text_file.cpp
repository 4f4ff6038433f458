#include "formats/text_file.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <sys/stat.h>

#include "core/atomic_write.hpp"
#include "core/utf8.hpp"
#include "formats/file_bytes.hpp"
#include "formats/format_error.hpp"
#include "formats/line_sink.hpp"

namespace quorbel {
namespace {

// The bytes of a line break that starts at p, or 0: the control characters LF, VT, FF, CR and
// FS, GS, RS, and NEL, LS and PS in UTF-8. Decoding resumes at every lead byte whatever came
// before it, so a break found in the bytes is exactly a break in the decoded text.
std::size_t line_break_at(const unsigned char* p, const unsigned char* end) {
    switch (p[0]) {
        case '\n': case '\r': case '\v': case '\f':
        case 0x1C: case 0x1D: case 0x1E:
            return 1;
        case 0xC2:
            return end - p >= 2 && p[1] == 0x85 ? 2 : 0;
        case 0xE2:
            return end - p >= 3 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9) ? 3 : 0;
        default:
            return 0;
    }
}

// The first byte from p on that is not printable ASCII (a control character or a byte of a
// longer character), or end; eight bytes at a time where the first byte is the lowest.
const unsigned char* skip_printable_ascii(const unsigned char* p, const unsigned char* end) {
    constexpr std::uint64_t ONES = 0x0101010101010101u, HIGH = 0x8080808080808080u;
    while (std::endian::native == std::endian::little && end - p >= 8) {
        std::uint64_t x;
        std::memcpy(&x, p, sizeof x);
        // The high bit of each byte below 0x20 or from 0x80 up. A borrow can only mark bytes
        // after a byte below 0x20, so the lowest mark is exact.
        const std::uint64_t marks = (((x - 0x20 * ONES) & ~x) | x) & HIGH;
        if (marks != 0) return p + std::countr_zero(marks) / 8;
        p += 8;
    }
    while (p < end && *p >= 0x20 && *p < 0x80) ++p;
    return p;
}

// The bytes at the end of a block that begin a character the next block completes.
std::size_t incomplete_tail(std::string_view bytes) {
    const std::size_t n = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80) continue;
        return utf8_partial(bytes.substr(n - back)) == Utf8Partial::incomplete ? back : 0;
    }
    return 0;
}

// Cuts blocks of bytes into lines as they are read and decodes each line as it ends, so that
// no block is ever held decoded; a character or a CR LF pair split between two blocks is
// joined again.
class TextLineReader {
public:
    explicit TextLineReader(LineSink& sink) : sink_(sink) {}

    void take(std::string_view block) {
        if (!carry_.empty()) {
            carry_.append(block);
            const std::string joined = std::move(carry_);
            carry_.clear();
            decode(joined);
        } else {
            decode(block);
        }
    }

    void finish() {
        if (!carry_.empty()) append(reinterpret_cast<const unsigned char*>(carry_.data()), carry_.size(), false);
        carry_.clear();
        if (!line_.empty()) sink_.add_line(line_);
    }

private:
    void decode(std::string_view bytes) {
        const std::size_t keep = incomplete_tail(bytes);
        cut(bytes.substr(0, bytes.size() - keep));
        carry_.assign(bytes.substr(bytes.size() - keep));
    }

    // Printable ASCII, the bulk of most files, is passed over without a second look, and a
    // short line that the block holds whole is decoded on the stack and stored from there.
    void cut(std::string_view bytes) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto* const end = p + bytes.size();
        const unsigned char* start = p;
        bool ascii = true;
        for (;;) {
            p = skip_printable_ascii(p, end);
            if (p == end) break;
            const unsigned char b = *p;
            const std::size_t brk = line_break_at(p, end);
            if (brk == 0) {
                ascii = ascii && b < 0x80;
                ++p;
                continue;
            }
            const auto n = static_cast<std::size_t>(p - start);
            if (n <= SHORT && line_.empty()) {
                // ASCII is stored as it stands, one byte a code point.
                char32_t text[SHORT];
                const std::size_t k = ascii ? n : utf8_decode_to(text, std::string_view(reinterpret_cast<const char*>(start), n));
                if (k > 0) {
                    sink_.charge(k);
                    after_cr_ = false;
                }
                if (ascii) end_line(std::string_view(reinterpret_cast<const char*>(start), n), b);
                else end_line(std::u32string_view(text, k), b);
            } else {
                append(start, n, ascii);
                end_line(std::u32string_view(line_), b);
            }
            p += brk;
            start = p;
            ascii = true;
        }
        append(start, static_cast<std::size_t>(end - start), ascii);
    }

    static std::size_t widen(char32_t* out, const unsigned char* ascii, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) out[i] = ascii[i];
        return n;
    }

    void append(const unsigned char* bytes, std::size_t n, bool ascii) {
        if (n == 0) return;
        const std::size_t old = line_.size();
        line_.resize(old + n);
        const std::size_t k = ascii ? widen(line_.data() + old, bytes, n)
                                    : utf8_decode_to(line_.data() + old, std::string_view(reinterpret_cast<const char*>(bytes), n));
        line_.resize(old + k);
        sink_.charge(k);
        after_cr_ = false;
    }

    // The line break `brk` (its first byte) ends `text`, unless it is the LF of a CR LF pair.
    template <class View>
    void end_line(View text, unsigned char brk) {
        if (brk == '\n' && after_cr_) {
            after_cr_ = false;
            return;
        }
        sink_.add_line(text);
        line_.clear();
        after_cr_ = brk == '\r';
    }

    static constexpr std::size_t SHORT = 256;

    LineSink& sink_;
    std::u32string line_;  // the line read so far
    std::string carry_;
    bool after_cr_ = false;  // the last character was a CR, which a LF then only completes
};

std::size_t utf8_size(std::u32string_view text) {
    std::size_t bytes = 0;
    for (const char32_t c : text) bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    return bytes;
}
// Code points below U+0100, one byte each: those from U+0080 take two bytes.
std::size_t utf8_size(std::string_view latin1) {
    std::size_t bytes = latin1.size();
    for (const char c : latin1) bytes += static_cast<unsigned char>(c) >> 7;
    return bytes;
}

// Calls f on the pieces of line i, each in the width it is held in.
template <class F>
void for_each_piece_of(const LineSource& lines, std::size_t i, F&& f) {
    if (const Line* line = lines.stored(i)) line->for_each_stored_piece(0, line->size(), f);
    else f(lines.text(i));
}

// Sized once: the encoding of a novel is one pass with no reallocation.
std::string encode_text_lines(const LineSource& lines) {
    std::size_t bytes = lines.size() > 0 ? lines.size() - 1 : 0;
    for (std::size_t i = 0; i < lines.size(); ++i) for_each_piece_of(lines, i, [&](auto piece) { bytes += utf8_size(piece); });
    std::string out;
    out.reserve(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out.push_back('\n');
        if (const Line* line = lines.stored(i))
            append_utf8(out, *line);
        else
            utf8_append(out, lines.text(i));
    }
    return out;
}

}  // namespace

DocumentContent read_text_file(const std::string& path) {
    LineSink sink;
    TextLineReader reader(sink);
    // The first block tells how long the lines of the file are, and with the file's size how
    // many to make room for at once, instead of moving every handle at each doubling. A guess
    // that falls short costs one more doubling.
    struct stat st {};
    const std::size_t file_bytes = ::stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
    bool first = true;
    read_file_blocks(path, std::numeric_limits<std::size_t>::max(), [&](std::string_view block) {
        reader.take(block);
        if (std::exchange(first, false) && block.size() < file_bytes && sink.line_count() > 0) {
            const double per_byte = static_cast<double>(sink.line_count()) / static_cast<double>(block.size());
            sink.expect_lines(static_cast<std::size_t>(per_byte * static_cast<double>(file_bytes) * 1.0625) + 1);
        }
    });
    reader.finish();
    return sink.finish();
}

DocumentContent decode_text(std::string_view bytes) {
    LineSink sink;
    TextLineReader reader(sink);
    reader.take(bytes);
    reader.finish();
    return sink.finish();
}

void write_text_file(const std::vector<std::u32string>& lines, const std::string& dest_path) {
    write_text_file(VectorLines(lines), dest_path);
}

void write_text_file(const LineSource& lines, const std::string& dest_path) {
    const std::string bytes = encode_text_lines(lines);
    try {
        write_file_atomic(dest_path, bytes);
    } catch (const std::runtime_error& e) {
        throw FormatError(e.what());
    }
}

}  // namespace quorbel
