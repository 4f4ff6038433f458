#include "formats/text_file.hpp"

#include <limits>
#include <stdexcept>
#include <string_view>

#include "core/atomic_write.hpp"
#include "core/utf8.hpp"
#include "formats/file_bytes.hpp"
#include "formats/format_error.hpp"
#include "formats/line_sink.hpp"

namespace quorbel {
namespace {

bool is_line_boundary(char32_t c) {
    switch (c) {
        case U'\n': case U'\r': case U'\v': case U'\f':
        case U'\x1C': case U'\x1D': case U'\x1E':
        case U'\x85': case U'\u2028': case U'\u2029':
            return true;
        default:
            return false;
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

// Decodes blocks of bytes as they are read and cuts them into lines; a character or a CR LF
// pair split between two blocks is joined again.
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
        if (!carry_.empty()) add(utf8_decode(carry_));
        carry_.clear();
        if (!line_.empty()) sink_.add_line(line_);
    }

private:
    void decode(std::string_view bytes) {
        const std::size_t keep = incomplete_tail(bytes);
        add(utf8_decode(bytes.substr(0, bytes.size() - keep)));
        carry_.assign(bytes.substr(bytes.size() - keep));
    }

    // A line that lies whole within the block goes to the sink from the block itself.
    void add(std::u32string_view text) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char32_t c = text[i];
            if (!is_line_boundary(c)) continue;
            const std::u32string_view piece = text.substr(start, i - start);
            start = i + 1;
            if (!piece.empty()) {
                sink_.charge(piece.size());
                after_cr_ = false;
            }
            if (c == U'\n' && after_cr_) {
                after_cr_ = false;
                continue;
            }
            if (line_.empty()) {
                sink_.add_line(piece);
            } else {
                line_.append(piece);
                sink_.add_line(line_);
                line_.clear();
            }
            after_cr_ = c == U'\r';
        }
        append(text.substr(start));
    }

    void append(std::u32string_view piece) {
        if (piece.empty()) return;
        sink_.charge(piece.size());
        line_.append(piece);
        after_cr_ = false;
    }

    LineSink& sink_;
    std::u32string line_;
    std::string carry_;
    bool after_cr_ = false;  // the last character was a CR, which a LF then only completes
};

// Sized once: the encoding of a novel is one pass with no reallocation.
std::string encode_text_lines(const LineSource& lines) {
    std::size_t bytes = lines.size() > 0 ? lines.size() - 1 : 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const char32_t c : lines.text(i)) bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    std::string out;
    out.reserve(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out.push_back('\n');
        for (const char32_t c : lines.text(i)) {
            if (c < 0x80) out.push_back(static_cast<char>(c));
            else utf8_append(out, c);
        }
    }
    return out;
}

}  // namespace

DocumentContent read_text_file(const std::string& path) {
    LineSink sink;
    TextLineReader reader(sink);
    read_file_blocks(path, std::numeric_limits<std::size_t>::max(), [&](std::string_view block) { reader.take(block); });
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
