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

}  // namespace quorbel::testing
