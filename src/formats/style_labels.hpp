// The formats and page breaks of content.xml's text, named before its styles are known: style
// containers may follow the body, and the body is read only once. While the text is read,
// each paragraph's style and each path of span styles inside a paragraph stay labels; once
// content.xml has been read through, the labels are resolved with the styles into the formats
// and page breaks that reading with the styles known would have given, and copies of lines
// take those of the lines they copy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/format_span.hpp"
#include "formats/odt_styles.hpp"
#include "formats/text_runs.hpp"

namespace quorbel {

// Real documents use a few thousand styles; countless distinct ones are refused beyond this.
inline constexpr std::size_t STYLE_LABELS_MAX_MEMORY = std::size_t{16} << 20;

class StyleLabels {
public:
    // The label of a span with attributes `a` inside the path labelled `parent`, where 0 is the
    // paragraph itself. Throws FormatError past STYLE_LABELS_MAX_MEMORY.
    int span(int parent, const InlineAttributes& a);
    // A paragraph of style `style_name` was stored as lines first_line..end_line - 1.
    void paragraph(std::string_view style_name, std::size_t first_line, std::size_t end_line);
    // Lines first_line..end_line - 1 are stored `copies` more times after them, as they are.
    void repeat(std::size_t first_line, std::size_t end_line, std::size_t copies);

    // Puts formats in place of the labels in `doc`'s spans, and gives each paragraph the format
    // and page break of its style, as `styles` and `breaks` say.
    void resolve(DocumentContent& doc, const TextStyleMap& styles, const PageBreakStyleSet& breaks) const;

private:
    // The lines from one on, up to the next run's first: of paragraphs of one style, where
    // every line starts a paragraph or only the first, or copies of other lines.
    struct Run {
        std::uint32_t first_line;
        std::uint32_t style;  // with ONE_LINE_EACH where every line starts a paragraph; or COPIES
    };
    static constexpr std::uint32_t ONE_LINE_EACH = std::uint32_t{1} << 31;
    static constexpr std::uint32_t COPIES = ~std::uint32_t{0};

    struct Repeat {
        std::size_t first_line;
        std::size_t end_line;
        std::size_t copies;
    };

    void charge(std::size_t name_size);

    // A span label's key: its parent's label, then its style name, font weight and font style,
    // each ended by a NUL that names cannot hold.
    std::unordered_map<std::string, int> span_labels_;
    std::vector<const std::string*> span_keys_;  // by label - 1; map keys never move
    std::unordered_map<std::string, std::uint32_t> paragraph_styles_;
    std::vector<const std::string*> paragraph_names_;
    std::vector<Run> runs_;
    std::size_t runs_end_ = 0;     // where the last run ends
    std::vector<Repeat> repeats_;  // inner ones before those around them
    std::string key_;  // kept to spare an allocation per span
    std::size_t memory_ = 0;
};

}  // namespace quorbel
