// Span arithmetic: how the format spans of a line follow its text when characters are typed,
// removed, cut apart, joined, moved, clipped or merged.
//
// Canonical form: spans sorted by start, none empty, no two that overlap or touch with one
// format; `merge_spans` gives it. Other results keep the order of their input and may overlap
// (a character's format is the OR of the spans that cover it), which every reader accepts.
#pragma once

#include "document/format_span.hpp"

#include <utility>

namespace quorbel {

// The spans after one character of format `fmt` (0 for plain) was put in at column col: a
// span that reaches past col grows over it, and the new character joins a touching span of
// its own format.
SpanList insert_char_spans(const SpanList& spans, int col, int fmt);

// The spans after columns [first, end) were removed; spans that come to touch stay two.
SpanList erase_spans(const SpanList& spans, int first, int end);

// The spans of the parts left and right of column col, the right part counted from col.
std::pair<SpanList, SpanList> split_spans(const SpanList& spans, int col);

// The spans of a line whose text `tail` was appended at column `offset`.
SpanList join_spans(const SpanList& head, const SpanList& tail, int offset);

// The spans moved `by` columns, as when text is put in front of them.
SpanList shift_spans(const SpanList& spans, int by);

// The spans of columns [a0, a1), counted from a0.
SpanList clip_spans(const SpanList& spans, int a0, int a1);

// The canonical form of the spans, with overlaps resolved by the OR rule.
SpanList merge_spans(const SpanList& spans);

}  // namespace quorbel
