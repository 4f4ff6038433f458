// A run of bold and/or italic characters in one line.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "document/line.hpp"
#include "document/line_store.hpp"
#include "document/shared.hpp"

namespace quorbel {

inline constexpr int FMT_BOLD = 1;
inline constexpr int FMT_ITALIC = 2;

// Columns are code points in one line; end is exclusive. Spans of a line are sorted by start
// and may overlap: a character's format is the OR of all spans that cover it.
struct FormatSpan {
    int start = 0;
    int end = 0;
    int fmt = 0;
    friend bool operator==(const FormatSpan&, const FormatSpan&) = default;
};

using SpanList = std::vector<FormatSpan>;
// The format spans of one line.
using LineSpans = Shared<SpanList>;

// A document as files hold it: at least one line, the span lists of the first lines (up to
// the last line that has spans at least; lines past them have none), and the indices of lines
// that a page break stands before. A reader stores each line once, here, and the document
// takes them over as they are.
struct DocumentContent {
    LineStore lines{Line()};
    std::vector<LineSpans> fmt_lines{LineSpans()};
    std::set<int> pagebreak_lines;
    // The characters of the lines joined by line breaks, where the reader counted them as it
    // stored the lines: the document then need not read every line again to learn it.
    std::optional<std::size_t> length;
};

}  // namespace quorbel
