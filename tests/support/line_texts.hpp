// Between the document's shared lines and plain strings, so that a test states what a reader
// gives, or sets up a document, as text.
#pragma once

#include "editor/format_span.hpp"

#include <set>
#include <string>
#include <vector>

namespace quorbel::testing {

inline std::vector<std::u32string> texts(const std::vector<Line>& lines) {
    std::vector<std::u32string> out;
    out.reserve(lines.size());
    for (const Line& line : lines) out.push_back(line.str());
    return out;
}

inline std::vector<SpanList> span_lists(const std::vector<LineSpans>& spans) {
    return std::vector<SpanList>(spans.begin(), spans.end());
}

// A document of these lines; span lists missing at the end are empty.
inline DocumentContent content_of(const std::vector<std::u32string>& lines, const std::vector<SpanList>& spans = {},
                                  std::set<int> breaks = {}) {
    DocumentContent doc{{lines.begin(), lines.end()}, {spans.begin(), spans.end()}, std::move(breaks)};
    doc.fmt_lines.resize(doc.lines.size());
    return doc;
}

}  // namespace quorbel::testing
