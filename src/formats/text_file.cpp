#include "formats/text_file.hpp"

#include <limits>
#include <stdexcept>
#include <string_view>

#include "core/atomic_write.hpp"
#include "core/utf8.hpp"
#include "formats/file_bytes.hpp"
#include "formats/format_error.hpp"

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

// An ASCII byte never belongs to a longer UTF-8 sequence, so the bytes can be cut at these
// boundaries before decoding: each piece decodes straight into its line, with no copy of the
// whole text in between.
bool is_ascii_line_boundary(char b) {
    const auto byte = static_cast<unsigned char>(b);
    return byte < 0x80 && is_line_boundary(byte);
}

// Adds the lines of one piece of bytes; the boundaries beyond ASCII cut it further. A piece that
// a boundary closes always ends a line; the unclosed last piece adds a line only where text is
// left, as a boundary at the very end starts no further line.
void add_lines(std::vector<std::u32string>& lines, std::string_view piece, bool closed) {
    std::u32string text = utf8_decode(piece);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!is_line_boundary(text[i])) continue;
        lines.emplace_back(text, start, i - start);
        start = i + 1;
    }
    if (start == 0) {
        // Decoding sized the text for one code point per byte.
        if (text.size() < piece.size()) text.shrink_to_fit();
        if (closed || !text.empty()) lines.push_back(std::move(text));
    } else if (closed || start < text.size()) {
        lines.emplace_back(text, start);
    }
}

std::string encode_text_lines(const std::vector<std::u32string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out.push_back('\n');
        for (const char32_t c : lines[i]) utf8_append(out, c);
    }
    return out;
}

}  // namespace

DocumentContent read_text_file(const std::string& path) {
    return decode_text(read_file_bytes(path, std::numeric_limits<std::size_t>::max()));
}

DocumentContent decode_text(std::string_view all) {
    DocumentContent doc;
    doc.lines.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!is_ascii_line_boundary(all[i])) continue;
        add_lines(doc.lines, all.substr(start, i - start), true);
        if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < all.size()) add_lines(doc.lines, all.substr(start), false);
    if (doc.lines.empty()) doc.lines.emplace_back();
    doc.fmt_lines.assign(doc.lines.size(), SpanList());
    return doc;
}

void write_text_file(const std::vector<std::u32string>& lines, const std::string& dest_path) {
    const std::string bytes = encode_text_lines(lines);
    try {
        write_file_atomic(dest_path, bytes);
    } catch (const std::runtime_error& e) {
        throw FormatError(e.what());
    }
}

}  // namespace quorbel
