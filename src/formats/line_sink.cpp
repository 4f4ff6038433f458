/*
 * Stores a document's lines while counting their characters against a limit. Charging lowers
 * left_, while length_ gathers the size that finish() reports and copied_ the share that came from
 * repeated lines. finish() moves the document out, so it has to be the last call.
 */
#include "formats/line_sink.hpp"

#include "core/text.hpp"
#include "core/utf8.hpp"
#include "formats/format_error.hpp"

#include <algorithm>

namespace quorbel {

void throw_document_too_large(std::size_t limit) {
    throw FormatError("the document is larger than " + utf8_encode(group_thousands(static_cast<long long>(limit))) + " characters");
}

LineSink::LineSink(std::size_t limit) : limit_(limit), left_(limit) {
    doc_.lines.clear();
    doc_.fmt_lines.clear();
}

void LineSink::add_line(std::u32string_view text, const SpanList& spans) {
    add_line(text);
    if (!spans.empty()) {
        // Pads with empty lists so that the spans land at the new line's index: for the fifth
        // line, four entries come first.
        doc_.fmt_lines.resize(doc_.lines.size() - 1);
        doc_.fmt_lines.emplace_back(spans);
    }
}

void LineSink::repeat_lines(std::size_t first, std::size_t copies) {
    const std::size_t end = doc_.lines.size();
    if (first >= end || copies == 0) return;
    // Each copy's characters and the line breaks in front of its lines.
    std::size_t chars = end - first;
    for (std::size_t i = first; i < end; ++i) chars += doc_.lines[i].size();
    // Dividing keeps chars * copies from overflowing: with 10 left and 4 chars, 3 copies are
    // refused, as 10 / 4 is 2.
    if (copies > left_ / chars) throw_document_too_large(limit_);
    charge(chars * copies);
    copied_ += chars * copies;
    length_ += chars * copies;
    for (std::size_t c = 0; c < copies; ++c) {
        for (std::size_t i = first; i < end; ++i) {
            if (doc_.pagebreak_lines.count(static_cast<int>(i))) add_page_break();
            if (i < doc_.fmt_lines.size() && !doc_.fmt_lines[i].empty()) {
                // Copied first, since the resize below may move the list's storage.
                const LineSpans spans = doc_.fmt_lines[i];
                doc_.fmt_lines.resize(doc_.lines.size());
                doc_.fmt_lines.push_back(spans);
            }
            doc_.lines.push_back(doc_.lines[i]);
        }
    }
}

DocumentContent LineSink::finish() {
    if (doc_.lines.empty()) return DocumentContent{};
    doc_.length = length_;
    return std::move(doc_);
}

}  // namespace quorbel
