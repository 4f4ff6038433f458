#include "formats/text_file.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/atomic_write.hpp"
#include "core/simd.hpp"
#include "core/utf8.hpp"
#include "document/text_segment.hpp"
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
unsigned char* skip_printable_ascii(unsigned char* p, const unsigned char* end) {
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

// Whether the bytes at p are one character from U+0080 to U+00FF, two bytes long.
bool latin1_pair_at(const unsigned char* p, const unsigned char* end) {
    return (p[0] == 0xC2 || p[0] == 0xC3) && end - p >= 2 && (p[1] & 0xC0) == 0x80;
}

// Rewrites a line's UTF-8 from `from` to `end`, ASCII and characters below U+0100 alone, one
// byte a code point. Never longer than what it reads, it can write over its own bytes.
void narrow_in_place(unsigned char* from, const unsigned char* end) {
    unsigned char* out = from;
    for (const unsigned char* in = from; in < end;) {
        if (*in < 0x80) {
            *out++ = *in++;
        } else {
            *out++ = static_cast<unsigned char>((in[0] & 0x03) << 6 | (in[1] & 0x3F));
            in += 2;
        }
    }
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

// Reads a file's bytes a block at a time and cuts them into lines as they come. A line whose
// code points all lie below U+0100 (ASCII, and the accented letters of western European
// languages) is copied one byte a code point into a text segment, right after the line before
// it, and viewed there; any other line is decoded as it ends, so that no block is ever held
// decoded. The unfinished line at a block's end waits for the next block at the front of the
// buffer, unless it is already too long for a view: then it is decoded so far, and only a
// character that the next read completes is carried over.
class TextLineReader {
public:
    explicit TextLineReader(LineSink& sink)
        : sink_(sink), buffer_(new unsigned char[BUFFER + SLACK]()), halves_(new char16_t[Line::MAX_FLAT]),
          wide_(new char32_t[Line::MAX_FLAT]) {}

    // Where the next bytes go.
    std::span<char> room() {
        if (begin_ > 0) {
            std::memmove(buffer_.get(), buffer_.get() + begin_, filled_ - begin_);
            filled_ -= begin_;
            begin_ = 0;
        }
        return {reinterpret_cast<char*>(buffer_.get()) + filled_, BUFFER - filled_};
    }

    // n bytes went into room().
    void took(std::size_t n) {
        filled_ += n;
        cut(false);
    }

    void finish() { cut(true); }

private:
    // Stores every line that the bytes read so far finish, and at the end of the file the last
    // one too. Printable ASCII, the bulk of most files, is passed over without a second look.
    void cut(bool at_end) {
        unsigned char* const base = buffer_.get();
        unsigned char* p = base + begin_;
        const unsigned char* const end = base + filled_;
        unsigned char* start = p;
        // Of the line from `start`: whether its code points all lie below U+0100, and how many
        // of them take two bytes, the first of those at `wide`.
        bool narrow = true;
        std::size_t pairs = 0;
        unsigned char* wide = nullptr;
        for (;;) {
            if (narrow && pairs == 0 && line_.empty()) p = take_plain_blocks(p, end, start);
            p = skip_printable_ascii(p, end);
            if (p == end) break;
            const unsigned char b = *p;
            const std::size_t brk = line_break_at(p, end);
            if (brk == 0) {
                if (b < 0x80) {
                    ++p;
                } else if (latin1_pair_at(p, end)) {
                    if (pairs++ == 0) wide = p;
                    p += 2;
                } else {
                    narrow = false;
                    ++p;
                }
                continue;
            }
            const auto n = static_cast<std::size_t>(p - start);
            const std::size_t k = n - pairs;
            if (narrow && k - 1 < Line::MAX_FLAT && line_.empty()) [[likely]] {
                // A whole line below U+0100, the bulk of most files, is made one byte a code
                // point where it lies and copied to its segment.
                if (pairs > 0) narrow_in_place(wide, p);
                take(start, k);
                after_cr_ = b == '\r';
            } else {
                end_line(start, n, narrow && pairs == 0, b);
            }
            p += brk;
            start = p;
            narrow = true;
            pairs = 0;
        }
        const auto n = static_cast<std::size_t>(end - start);
        const bool ascii = narrow && pairs == 0;
        begin_ = static_cast<std::size_t>(start - base);
        if (at_end) {
            const std::size_t k = n - pairs;
            if (line_.empty() && narrow && k > 0 && k <= Line::MAX_FLAT) {
                if (pairs > 0) narrow_in_place(wide, end);
                take(start, k);
            } else {
                append(start, n, ascii);
                if (!line_.empty()) {
                    store();
                    sink_.add_line(std::u32string_view(line_));
                }
            }
            store();
            return;
        }
        store();
        // A line no longer in bytes than a view waits for its end in its bytes. A character cut off by
        // the end of the read, perhaps a line break, waits for the rest of its bytes.
        if (line_.empty() && n <= Line::MAX_FLAT) return;
        const std::size_t keep = incomplete_tail(std::string_view(reinterpret_cast<const char*>(start), n));
        append(start, n - keep, ascii);
        begin_ = filled_ - keep;
    }

    // Copies the line of k bytes at `from`, one code point each, into the segment right after
    // the line before, and adds it to the run that the document takes next.
    void take(const unsigned char* from, std::size_t k) {
        if (!segment_ || fill_ + k > TextSegment::ROOM) [[unlikely]] {
            store();
            segment_ = TextSegment();
            fill_ = run_first_ = 0;
        }
        char* const to = segment_.bytes() + fill_;
        // A short line in one step: what it copies past the line is overwritten by the next.
        if (k <= SLACK && fill_ + SLACK <= TextSegment::ROOM) std::memcpy(to, from, SLACK);
        else std::memcpy(to, from, k);
        fill_ += k;
        run_ends_[run_++] = static_cast<std::uint16_t>(fill_);
        if (run_ == RUN) store();
    }

    // Hands the run of lines taken so far to the document.
    void store() {
        if (run_ == 0) return;
        sink_.add_lines(segment_, run_first_, run_ends_, run_);
        run_first_ = fill_;
        run_ = 0;
    }

    // Sixteen bytes at a time from p, while their only control bytes are line feeds, as in most
    // text: each line feed ends a line from `start`, whose bytes before p are ASCII. Returns
    // where the byte-wise cut takes over, with `start` at the line it is in: at the first byte
    // from 0x80 up of that line if it has any, so that the cut reads them again, else at p.
    unsigned char* take_plain_blocks(unsigned char* p, const unsigned char* end, unsigned char*& line_start) {
        // The line feed of a CR LF pair ends no line of its own.
        if (after_cr_ && p < end) {
            if (*p == '\n' && line_start == p) line_start = ++p;
            after_cr_ = false;
        }
        unsigned char* start = line_start;
        unsigned char* high = nullptr;  // the first byte from 0x80 up of the line from `start`
        // take() with the segment's fill and the run's length kept here, out of reach of the
        // copies' stores, while the line is short, its segment has room and the run goes on.
        char* bytes = segment_ ? segment_.bytes() : nullptr;
        std::size_t fill = fill_, run = run_;
        const auto put_back = [&] {
            fill_ = fill;
            run_ = run;
        };
        const auto take_here = [&](const unsigned char* from, std::size_t k) {
            if (k <= SLACK && fill + SLACK <= TextSegment::ROOM && run + 1 < RUN) [[likely]] {
                std::memcpy(bytes + fill, from, SLACK);
                fill += k;
                run_ends_[run++] = static_cast<std::uint16_t>(fill);
                return;
            }
            put_back();
            take(from, k);
            bytes = segment_.bytes();
            fill = fill_;
            run = run_;
        };
        const auto end_line_here = [&](const unsigned char* from, std::size_t n) {
            put_back();
            end_line(from, n, true, '\n');
            run = run_;
        };
        while (end - p >= 16) {
            const simd::Bytes16 v(p);
            // A signed compare: bytes from 0x80 up count as below the space too.
            const unsigned special = v.below(0x20), highs = v.high();
            unsigned feeds = v.equal('\n');
            if (special != (feeds | highs)) break;
            if (highs == 0 && !high) {
                // ASCII alone, as most blocks are: every line is a view as it stands, unless the
                // first one has grown too long for one.
                for (; feeds != 0; feeds &= feeds - 1) {
                    unsigned char* const q = p + std::countr_zero(feeds);
                    const auto n = static_cast<std::size_t>(q - start);
                    if (n <= Line::MAX_FLAT) [[likely]] {
                        take_here(start, n);
                    } else {
                        end_line_here(start, n);
                    }
                    start = q + 1;
                }
                p += 16;
                continue;
            }
            // The bytes of the block from the line's start on.
            const auto line_bits = [&] { return ~0u << (start > p ? static_cast<unsigned>(start - p) : 0u); };
            for (; feeds != 0; feeds &= feeds - 1) {
                const auto at = static_cast<unsigned>(std::countr_zero(feeds));
                unsigned char* const q = p + at;
                if (const unsigned here = highs & ((1u << at) - 1) & line_bits(); !high && here != 0) high = p + std::countr_zero(here);
                const auto n = static_cast<std::size_t>(q - start);
                // A line with accented letters is a view once narrowed; one of ASCII as it is.
                const std::size_t k = high ? narrow_line(start, high, q) : n;
                if (high && k == 0) {
                    put_back();
                    line_start = start;
                    return high;
                }
                if (k <= Line::MAX_FLAT) [[likely]] {
                    take_here(start, k);
                } else {
                    end_line_here(start, n);
                }
                start = q + 1;
                high = nullptr;
            }
            if (const unsigned rest = highs & line_bits(); !high && rest != 0) high = p + std::countr_zero(rest);
            p += 16;
        }
        put_back();
        line_start = start;
        return high ? high : p;
    }

    // The code points of the line [from, to), whose first byte from 0x80 up is at `high`, when
    // all lie below U+0100 and are at most a view's length: the line is then rewritten one byte
    // a code point. Otherwise 0, and the line is as it was.
    static std::size_t narrow_line(unsigned char* from, unsigned char* high, unsigned char* to) {
        std::size_t pairs = 0;
        for (const unsigned char* p = high; p < to;) {
            if (*p < 0x80) {
                ++p;
                continue;
            }
            // A NEL is a line break, which the byte-wise cut handles.
            if (!latin1_pair_at(p, to) || (p[0] == 0xC2 && p[1] == 0x85)) return 0;
            ++pairs;
            p += 2;
        }
        const auto k = static_cast<std::size_t>(to - from) - pairs;
        if (k > Line::MAX_FLAT) return 0;
        narrow_in_place(high, to);
        return k;
    }

    // The line break whose first byte is `brk` ends the line whose last n bytes are at `start`,
    // when that line is no view: a short one is decoded on the stack and stored from there.
    [[gnu::noinline]] void end_line(const unsigned char* start, std::size_t n, bool ascii, unsigned char brk) {
        store();
        const char* const bytes = reinterpret_cast<const char*>(start);
        if (line_.empty() && n > 0 && n <= Line::MAX_FLAT) {
            // Most such lines hold code points below U+10000 alone, as prose with its quotes and
            // dashes does: they are decoded two bytes a code point, as the line keeps them.
            const std::string_view text(bytes, n);
            if (const std::optional<std::size_t> k = utf8_decode_ucs2_to(halves_.get(), text)) {
                sink_.charge(*k);
                sink_.add_line(std::u16string_view(halves_.get(), *k));
            } else {
                const std::size_t w = utf8_decode_to(wide_.get(), text);
                sink_.charge(w);
                sink_.add_line(std::u32string_view(wide_.get(), w));
            }
        } else {
            append(start, n, ascii);
            // Nothing since a CR: this is the LF of a CR LF pair, which ends no line of its own.
            if (line_.empty() && brk == '\n' && after_cr_) {
                after_cr_ = false;
                return;
            }
            sink_.add_line(std::u32string_view(line_));
            line_.clear();
        }
        after_cr_ = brk == '\r';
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
    }

    static constexpr std::size_t BUFFER = TEXT_BLOCK;
    // Bytes past the buffer's end that a short line's copy may read, and past a segment's
    // room that it may write.
    static constexpr std::size_t SLACK = 16;
    static constexpr std::size_t RUN = 64;

    LineSink& sink_;
    std::unique_ptr<unsigned char[]> buffer_;
    // Where a whole line that is no view is decoded, two bytes a code point or else four.
    std::unique_ptr<char16_t[]> halves_;
    std::unique_ptr<char32_t[]> wide_;
    std::size_t begin_ = 0;   // where in the buffer the unfinished line's bytes not yet decoded start
    std::size_t filled_ = 0;  // how much of the buffer holds bytes
    std::u32string line_;     // the unfinished line decoded so far
    bool after_cr_ = false;   // the last character was a CR, which a LF then only completes
    TextSegment segment_{nullptr};
    std::size_t fill_ = TextSegment::ROOM;  // how much of the segment its lines take (all, while there is none)
    std::size_t run_first_ = 0;    // where in the segment the run's first line starts
    std::uint16_t run_ends_[RUN];  // where each line of the run ends
    std::size_t run_ = 0;
};

// The UTF-8 of pieces of lines in blocks of a bounded size, each handed to the writer as it
// fills, so that a save holds no copy of the document.
class Utf8Blocks {
public:
    explicit Utf8Blocks(const WriteBlock& write) : write_(write), buffer_(new char[SIZE]) {}

    template <class View>
    void put(View piece) {
        constexpr std::size_t most = UTF8_MOST<View>;
        while (!piece.empty()) {
            const std::size_t fits = (SIZE - used_) / most;
            if (fits == 0) {
                flush();
                continue;
            }
            const View part = piece.substr(0, fits);
            char* const at = buffer_.get() + used_;
            char* end;
            if constexpr (std::is_same_v<View, std::string_view>)
                end = utf8_encode_latin1_to(at, part);
            else
                end = utf8_encode_to(at, part);
            used_ += static_cast<std::size_t>(end - at);
            piece.remove_prefix(part.size());
        }
    }
    void put_line_feed() {
        if (used_ == SIZE) flush();
        buffer_[used_++] = '\n';
    }
    void flush() {
        if (used_ > 0) write_(std::string_view(buffer_.get(), used_));
        used_ = 0;
    }

private:
    static constexpr std::size_t SIZE = std::size_t{1} << 18;
    const WriteBlock& write_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

// The lines joined by line feeds, each piece read in the width it is held in.
void encode_text_lines(const LineSource& lines, const WriteBlock& write) {
    Utf8Blocks out(write);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out.put_line_feed();
        if (const std::optional<Line> line = lines.stored(i))
            line->for_each_stored_piece(0, line->size(), [&](auto piece) { out.put(piece); });
        else
            out.put(lines.text(i));
    }
    out.flush();
}

}  // namespace

DocumentContent read_text_file(const std::string& path) {
    LineSink sink;
    TextLineReader reader(sink);
    read_file_into(
        path, std::numeric_limits<std::size_t>::max(), [&] { return reader.room(); }, [&](std::size_t n) { reader.took(n); });
    reader.finish();
    return sink.finish();
}

DocumentContent decode_text(std::string_view bytes) {
    LineSink sink;
    TextLineReader reader(sink);
    while (!bytes.empty()) {
        const std::span<char> room = reader.room();
        const std::size_t n = std::min(room.size(), bytes.size());
        std::memcpy(room.data(), bytes.data(), n);
        bytes.remove_prefix(n);
        reader.took(n);
    }
    reader.finish();
    return sink.finish();
}

void write_text_file(const std::vector<std::u32string>& lines, const std::string& dest_path) {
    write_text_file(VectorLines(lines), dest_path);
}

void write_text_file(const LineSource& lines, const std::string& dest_path, std::optional<FileStamp>* written) {
    // What could not be opened again is not written.
    if (lines.length() > DOCUMENT_MAX_CHARS) throw_document_too_large();
    try {
        write_file_atomic(dest_path, [&](const WriteBlock& write) { encode_text_lines(lines, write); }, written);
    } catch (const std::runtime_error& e) {
        throw FormatError(e.what());
    }
}

}  // namespace quorbel
