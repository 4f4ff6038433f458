// Between the document's shared lines and plain strings, so that a test states what a reader
// gives, or sets up a document, as text.
#pragma once

#include "core/utf8.hpp"
#include "document/format_span.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorbel::testing {

template <class Lines>  // a vector of lines or the document's store
std::vector<std::u32string> texts(const Lines& lines) {
    std::vector<std::u32string> out;
    out.reserve(lines.size());
    for (const Line& line : lines) out.push_back(line.str());
    return out;
}

inline std::vector<SpanList> span_lists(const std::vector<LineSpans>& spans) {
    return std::vector<SpanList>(spans.begin(), spans.end());
}
// One list a line of what a reader handed over: the lists it left out at the end are empty.
inline std::vector<SpanList> span_lists(const DocumentContent& doc) {
    std::vector<SpanList> lists = span_lists(doc.fmt_lines);
    lists.resize(doc.lines.size());
    return lists;
}

// A document of these lines; span lists missing at the end are empty.
inline DocumentContent content_of(const std::vector<std::u32string>& lines, const std::vector<SpanList>& spans = {},
                                  std::set<int> breaks = {}) {
    DocumentContent doc{{lines.begin(), lines.end()}, {spans.begin(), spans.end()}, std::move(breaks), std::nullopt};
    doc.fmt_lines.resize(doc.lines.size());
    return doc;
}

// The lines that plain-text bytes hold, found the slow way that readers are checked against:
// the whole text decoded first, then cut at the line-break characters, a CR LF pair being one
// break.
inline std::vector<std::u32string> cut_after_decoding(std::string_view bytes) {
    const std::u32string text = utf8_decode(bytes);
    std::vector<std::u32string> lines;
    std::u32string line;
    bool after_cr = false;
    for (const char32_t c : text) {
        if ((c >= 0x20 && c < 0x85) || std::u32string_view(U"\n\r\v\f\x1C\x1D\x1E\u0085\u2028\u2029").find(c) == std::u32string_view::npos) {
            line += c;
            after_cr = false;
            continue;
        }
        if (c == U'\n' && after_cr && line.empty()) {
            after_cr = false;
            continue;
        }
        lines.push_back(std::exchange(line, U""));
        after_cr = c == U'\r';
    }
    if (!line.empty()) lines.push_back(line);
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// Lines of ASCII, each ended by a line feed, that take `bytes` bytes in a file; or that hold
// `chars` characters (not counting their line feeds). A text after them starts a reader's
// block, or its segment, at that distance from the edge.
inline std::string short_lines_of_bytes(std::size_t bytes, std::size_t line = 50) {
    std::string text(bytes, 'w');
    for (std::size_t i = line; i < text.size(); i += line + 1) text[i] = '\n';
    if (!text.empty()) text.back() = '\n';
    return text;
}
inline std::string short_lines_of_text(std::size_t chars, std::size_t line = 50) {
    std::string text;
    for (std::size_t left = chars; left > 0;) {
        const std::size_t n = std::min(left, line);
        text.append(n, 'w');
        text += '\n';
        left -= n;
    }
    return text;
}

}  // namespace quorbel::testing
