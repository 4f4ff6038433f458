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
        doc_.fmt_lines.resize(doc_.lines.size() - 1);
        doc_.fmt_lines.emplace_back(spans);
    }
}

DocumentContent LineSink::finish() {
    if (doc_.lines.empty()) return DocumentContent{};
    doc_.length = length_;
    return std::move(doc_);
}

}  // namespace quorbel
