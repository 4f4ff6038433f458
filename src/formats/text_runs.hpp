// Pieces of text that share one format: between an ODT paragraph and the document's lines
// and spans, in both directions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document_limit.hpp"
#include "document/format_span.hpp"
#include "formats/line_sink.hpp"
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

// The attributes of an inline element that decide its runs; an absent one is empty, an
// absent text:c has no value.
struct InlineAttributes {
    std::string_view style_name;
    std::optional<std::string_view> space_count;
    std::string_view font_weight;
    std::string_view font_style;
};

// How a span with attributes `a` sets the flags of its text, starting from those around it;
// `key` is room for the name looked up in `styles`.
void apply_span_style(const TextStyleMap& styles, const InlineAttributes& a, std::string& key, bool& bold,
                      bool& italic);

class StyleLabels;

// Turns the inline content of one text:p or text:h, as a parser meets it in document order,
// into lines with canonical spans (sorted, disjoint, maximal, no format 0), stored through
// `sink` as they end. White space in character data collapses as OpenDocument prescribes;
// text:s, text:tab and text:line-break give spaces, a tab and a line break. The paragraphs of
// a note, a comment or a text box inside it are read set apart from the words around them;
// a note's citation mark, a comment's author and date and a picture's title and description
// are no text. Only this paragraph's element stack is held.
class ParagraphReader {
public:
    ParagraphReader(const TextStyleMap& style_map, LineSink& sink) : styles_(style_map), sink_(sink) {}
    // For styles that are known only later: the spans stored hold labels of `labels` in
    // place of formats, and a paragraph begins without flags.
    ParagraphReader(StyleLabels& labels, LineSink& sink);

    // A paragraph starts, with the flags of its own style.
    void begin(bool bold, bool italic);
    // An element inside it starts or ends. Throws FormatError for a malformed or oversized
    // space count.
    void start(const XmlName& name, const InlineAttributes& attributes);
    void end();
    // Character data, as UTF-8.
    void characters(std::string_view utf8);
    // The paragraph ends: its last line is stored.
    void finish();

private:
    struct Frame {
        bool bold;
        bool italic;
        bool ignored;     // nothing inside counts: text:s, text:tab, text:line-break, metadata
        bool annotation;  // its children other than text are the comment's metadata
        bool set_apart;   // a paragraph inside the paragraph
        int apart_before;        // as it began: the format of the space asked for, or -1
        std::size_t emitted_at;  // emitted_ as it began
        int label;               // of the span styles it lies in, where spans are labelled
    };

    int format(const Frame& f) const;
    void flush_pending();
    void separate();
    void emit(char32_t c, int fmt);
    void emit_ascii(std::string_view text, int fmt);
    void end_line();

    const TextStyleMap& styles_;
    StyleLabels* labels_ = nullptr;
    LineSink& sink_;
    std::vector<Frame> stack_;
    std::u32string line_;
    SpanList spans_;
    std::string key_;  // a style name to look up, kept to spare an allocation per span
    bool at_start_ = true;
    bool pending_space_ = false;
    int pending_fmt_ = 0;
    // Characters and line ends so far, to tell whether an inner paragraph held anything.
    std::size_t emitted_ = 0;
    // The format of the white space that the next character needs before it, as it follows or
    // begins an inner paragraph; -1 for none.
    int set_apart_ = -1;
};

// The lines of one text:p or text:h element of a tree, with the flags of its own paragraph
// style; another element gives one empty line. Throws FormatError for a malformed or
// oversized space count, and when the paragraph passes `limit` characters.
ParagraphLines read_paragraph(const XmlElement& elem, bool bold = false, bool italic = false,
                              const TextStyleMap* style_map = nullptr, std::size_t limit = DOCUMENT_MAX_CHARS);

// The runs of one line, cut wherever the OR of the covering spans' formats changes.
std::vector<TextRun> split_by_spans(std::u32string_view line, const SpanList& fmt_list);

}  // namespace quorbel
