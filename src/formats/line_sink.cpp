#include "formats/line_sink.hpp"

#include "formats/format_error.hpp"

namespace quorbel {

namespace {

std::string grouped(std::size_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

void throw_document_too_large(std::size_t limit) {
    throw FormatError("the document is larger than " + grouped(limit) + " characters");
}

LineSink::LineSink(std::size_t limit) : limit_(limit), left_(limit) {
    doc_.lines.clear();
    doc_.fmt_lines.clear();
}

void LineSink::add_line(std::u32string_view text, const SpanList& spans) {
    if (!doc_.lines.empty()) charge(1);
    doc_.lines.emplace_back(text);
    doc_.fmt_lines.emplace_back(spans.begin(), spans.end());
}

DocumentContent LineSink::finish() {
    if (doc_.lines.empty()) return DocumentContent{};
    return std::move(doc_);
}

}  // namespace quorbel
