// Pieces of text that share one format: between an ODT paragraph and the document's lines
// and spans, in both directions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/format_span.hpp"
#include "formats/odt_styles.hpp"
#include "formats/xml_tree.hpp"

namespace quorbel {

struct TextRun {
    std::u32string text;
    int fmt = 0;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct ParagraphLines {
    std::vector<std::u32string> lines;
    std::vector<SpanList> spans;
};

// A space count (text:c) above this is refused rather than expanded.
inline constexpr long MAX_SPACE_COUNT = 100'000;

// The runs of one text:p or text:h element, with the flags of its own paragraph style.
// White space in character data collapses as OpenDocument prescribes; text:s, text:tab and
// text:line-break give spaces, a tab and a line feed. `budget`, when given, is the number of
// characters the document may still produce; it is charged, and exhausting it is an error.
// Throws FormatError for a malformed or oversized space count.
std::vector<TextRun> read_paragraph(const XmlElement& elem, bool bold = false, bool italic = false,
                                    const TextStyleMap* style_map = nullptr, std::size_t* budget = nullptr);

// Splits at line feeds: at least one line, each with canonical spans (sorted, disjoint,
// maximal, no format 0).
ParagraphLines runs_to_lines(const std::vector<TextRun>& runs);

// The runs of one line, cut wherever the OR of the covering spans' formats changes.
std::vector<TextRun> split_by_spans(std::u32string_view line, const SpanList& fmt_list);

}  // namespace quorbel
