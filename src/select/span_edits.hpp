// Span arithmetic of the edits that act on a stretch of text at once: deleting a selection,
// toggling a format over it, and replacing every occurrence of a term in a line.
#pragma once

#include "document/format_span.hpp"

#include <optional>
#include <string>

namespace quorbel {

// Whether every column of [a, b) carries `bit` under the OR rule; true for an empty interval.
bool has_bit_throughout(const SpanList& spans, int a, int b, int bit);

// The canonical spans of a line of `len` characters after `bit` was set (adding) or cleared
// in columns [a, b); the rest of the line keeps its formats.
SpanList toggle_spans(const SpanList& spans, int len, int a, int b, int bit, bool adding);

// A line rebuilt by replace_in_line: its text, canonical spans and how many occurrences of
// the term it replaced.
struct ReplacedLine {
    std::u32string text;
    SpanList spans;
    int count = 0;
};

// The line with every occurrence (left to right, without overlap) of term replaced by plain
// replacement text; nothing when the line holds no occurrence.
std::optional<ReplacedLine> replace_in_line(std::u32string_view line, const SpanList& spans,
                                            const std::u32string& term, const std::u32string& replacement);

}  // namespace quorbel
