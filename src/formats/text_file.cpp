#include "formats/text_file.hpp"

#include <limits>
#include <stdexcept>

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
    const std::u32string text = utf8_decode(read_file_bytes(path, std::numeric_limits<std::size_t>::max()));

    DocumentContent doc;
    doc.lines.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!is_line_boundary(text[i])) continue;
        doc.lines.emplace_back(text, start, i - start);
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        start = i + 1;
    }
    // A boundary at the very end starts no further line.
    if (start < text.size()) doc.lines.emplace_back(text, start);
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
