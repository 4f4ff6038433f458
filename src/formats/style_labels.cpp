/*
 * Collects formatting as small integers while text is read, then turns it into bold and italic
 * spans and page breaks in one pass. span() numbers each distinct nesting of attributes,
 * paragraph() gathers lines into runs, and repeat() notes ranges to copy. resolve() must come
 * after all of these: it computes every label's format, rewrites the runs' spans, then fills in
 * the copies. It replaces labels by formats in place, so a document can be resolved only once.
 */
#include "formats/style_labels.hpp"

#include <cstring>

#include "formats/format_error.hpp"

namespace quorbel {
namespace {

// What an entry costs beside its name: the map's node, the key's header, the index and the
// resolved formats.
constexpr std::size_t ENTRY_COST = 128;

// Adds [start, end) of format `fmt` to spans kept sorted, apart, maximal and without format 0.
void put(SpanList& spans, int start, int end, int fmt) {
    if (start >= end || fmt == 0) return;
    if (!spans.empty() && spans.back().end == start && spans.back().fmt == fmt) spans.back().end = end;
    else spans.push_back({start, end, fmt});
}

int format_of(bool bold, bool italic) { return (bold ? FMT_BOLD : 0) | (italic ? FMT_ITALIC : 0); }

}  // namespace

// Charged before the entry is stored, so what would pass the limit is never added. The total only
// grows and is shared by span labels, paragraph styles and repeats.
void StyleLabels::charge(std::size_t name_size) {
    memory_ += name_size + ENTRY_COST;
    if (memory_ > STYLE_LABELS_MAX_MEMORY) throw FormatError("the text uses too many different styles");
}

int StyleLabels::span(int parent, const InlineAttributes& a) {
    key_.assign(reinterpret_cast<const char*>(&parent), sizeof parent);
    for (const std::string_view part : {a.style_name, a.font_weight, a.font_style}) {
        key_.append(part);
        key_.push_back('\0');
    }
    if (const auto it = span_labels_.find(key_); it != span_labels_.end()) return it->second;
    charge(key_.size());
    // Labels start at 1 because 0 is the paragraph. A parent needs its label before a child can
    // name it, so parents have lower numbers, which resolve() relies on.
    const int label = static_cast<int>(span_keys_.size()) + 1;
    span_keys_.push_back(&span_labels_.emplace(key_, label).first->first);
    return label;
}

void StyleLabels::paragraph(std::string_view style_name, std::size_t first_line, std::size_t end_line) {
    key_.assign(style_name);
    auto it = paragraph_styles_.find(key_);
    if (it == paragraph_styles_.end()) {
        charge(key_.size());
        it = paragraph_styles_.emplace(key_, static_cast<std::uint32_t>(paragraph_names_.size())).first;
        paragraph_names_.push_back(&it->first);
    }
    // Lines between the last run and this paragraph came from repeat(); a run of their own keeps
    // them out of the run before.
    if (first_line != runs_end_) runs_.push_back({static_cast<std::uint32_t>(runs_end_), COPIES});
    const std::uint32_t style = end_line == first_line + 1 ? it->second | ONE_LINE_EACH : it->second;
    // One-line paragraphs of one style share a run. A longer one opens its own, since only its
    // first line may take the page break: one-line paragraphs at 0, 1 and 2 make one run, a
    // paragraph over 3 to 5 another.
    if (runs_.empty() || runs_.back().style != style || !(style & ONE_LINE_EACH))
        runs_.push_back({static_cast<std::uint32_t>(first_line), style});
    runs_end_ = end_line;
}

void StyleLabels::repeat(std::size_t first_line, std::size_t end_line, std::size_t copies) {
    if (first_line >= end_line || copies == 0) return;
    charge(0);
    repeats_.push_back({first_line, end_line, copies});
}

void StyleLabels::resolve(DocumentContent& doc, const TextStyleMap& styles, const PageBreakStyleSet& breaks) const {
    if (runs_.empty()) return;
    // The format of a label's text for each format of its paragraph; parents come first.
    std::vector<std::array<int, 4>> formats(span_keys_.size() + 1);
    const auto format = [&](int label, int base) {
        return formats[static_cast<std::size_t>(label)][static_cast<std::size_t>(base)];
    };
    formats[0] = {0, 1, 2, 3};
    std::string key;
    for (std::size_t label = 1; label < formats.size(); ++label) {
        const std::string& k = *span_keys_[label - 1];
        int parent;
        std::memcpy(&parent, k.data(), sizeof parent);
        std::string_view rest = std::string_view(k).substr(sizeof parent);
        InlineAttributes a;
        for (std::string_view* part : {&a.style_name, &a.font_weight, &a.font_style}) {
            const std::size_t end = rest.find('\0');
            *part = rest.substr(0, end);
            rest.remove_prefix(end + 1);
        }
        // One label can occur in paragraphs of different base formats, so all four outcomes are
        // worked out.
        for (int base = 0; base < 4; ++base) {
            const int around = format(parent, base);
            bool bold = (around & FMT_BOLD) != 0, italic = (around & FMT_ITALIC) != 0;
            apply_span_style(styles, a, key, bold, italic);
            formats[label][static_cast<std::size_t>(base)] = format_of(bold, italic);
        }
    }

    SpanList spans;  // one line's, built here and stored at its exact size
    for (std::size_t k = 0; k < runs_.size(); ++k) {
        const Run& run = runs_[k];
        // Must precede the masking below: COPIES has the ONE_LINE_EACH bit set too and names no
        // paragraph style.
        if (run.style == COPIES) continue;
        const std::size_t end_line = k + 1 < runs_.size() ? runs_[k + 1].first_line : runs_end_;
        const std::string& name = *paragraph_names_[run.style & ~ONE_LINE_EACH];
        const auto style = styles.find(name);
        const int base = style == styles.end()
                             ? 0
                             : format_of(style->second.bold.value_or(false), style->second.italic.value_or(false));
        const bool breaking = breaks.count(name) > 0;
        for (std::size_t line = run.first_line; line < end_line; ++line) {
            if (breaking && ((run.style & ONE_LINE_EACH) || line == run.first_line))
                doc.pagebreak_lines.insert(static_cast<int>(line));
            const bool labelled = line < doc.fmt_lines.size() && !doc.fmt_lines[line].empty();
            if (!labelled && base == 0) continue;
            spans.clear();
            int pos = 0;
            if (labelled) {
                // Gaps between labelled spans take the paragraph's format. With base 1, ten
                // characters and a label over 2 to 5 that resolves to 3, the line gets 0-2 as 1,
                // 2-5 as 3 and 5-10 as 1.
                for (const FormatSpan& s : doc.fmt_lines[line]) {
                    put(spans, pos, s.start, base);
                    put(spans, s.start, s.end, format(s.fmt, base));
                    pos = s.end;
                }
            }
            put(spans, pos, static_cast<int>(doc.lines[line].size()), base);
            if (doc.fmt_lines.size() <= line) doc.fmt_lines.resize(line + 1);
            doc.fmt_lines[line] = LineSpans(SpanList(spans.begin(), spans.end()));
        }
    }
    for (const Repeat& r : repeats_) {
        const std::size_t n = r.end_line - r.first_line;
        for (std::size_t to = r.end_line; to < r.end_line + n * r.copies; ++to) {
            const std::size_t from = r.first_line + (to - r.end_line) % n;
            if (doc.pagebreak_lines.count(static_cast<int>(from))) doc.pagebreak_lines.insert(static_cast<int>(to));
            // Held by value, because the resize below may move the element it came from.
            const LineSpans spans = from < doc.fmt_lines.size() ? doc.fmt_lines[from] : LineSpans();
            // Skipped only if both sides are empty; a target still holding labels must be
            // overwritten even by an empty source.
            if (spans.empty() && (to >= doc.fmt_lines.size() || doc.fmt_lines[to].empty())) continue;
            if (doc.fmt_lines.size() <= to) doc.fmt_lines.resize(to + 1);
            doc.fmt_lines[to] = spans;
        }
    }
    while (!doc.fmt_lines.empty() && doc.fmt_lines.back().empty()) doc.fmt_lines.pop_back();
}

}  // namespace quorbel
