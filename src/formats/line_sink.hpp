// Where the document readers put the lines they read: the one place that stores a line, and
// the one place that keeps a document within the size limit while its input streams in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "core/document_limit.hpp"
#include "document/format_span.hpp"
#include "document/text_segment.hpp"

namespace quorbel {

// The error every reader gives for a document past `limit`.
[[noreturn]] void throw_document_too_large(std::size_t limit = DOCUMENT_MAX_CHARS);

class LineSink {
public:
    explicit LineSink(std::size_t limit = DOCUMENT_MAX_CHARS);

    // Counts characters that are about to be held, before they are: past the limit it throws
    // FormatError, so no reader ever gathers more than the limit allows.
    void charge(std::size_t n) {
        if (n > left_) throw_document_too_large(limit_);
        left_ -= n;
    }

    // Stores a finished line at its exact size. Its characters must have been charged; the
    // line break in front of it (for every line but the first) is charged here.
    void add_line(std::u32string_view text) {
        count_line(text.size());
        doc_.lines.emplace_back(text);
    }
    // The same for code points below U+10000 held two bytes each.
    void add_line(std::u16string_view ucs2) {
        count_line(ucs2.size());
        doc_.lines.push_back(Line::from_ucs2(ucs2));
    }
    // Lines i < n of a text segment's bytes, back to back from offset `first` to ends[i], each
    // a code point below U+0100, at one call; unlike add_line, this charges their characters.
    void add_lines(const TextSegment& segment, std::size_t first, const std::uint16_t* ends, std::size_t n) {
        if (n == 0) return;
        // The lines' characters and the line breaks in front of them.
        const std::size_t chars = ends[n - 1] - first + (doc_.lines.empty() ? n - 1 : n);
        charge(chars);
        length_ += chars;
        doc_.lines.push_back_views(segment, first, ends, n);
    }
    // A line and its spans.
    void add_line(std::u32string_view text, const SpanList& spans);
    void add_page_break() { doc_.pagebreak_lines.insert(static_cast<int>(doc_.lines.size())); }
    // The lines from `first` on stored `copies` more times, with their spans and page breaks.
    // All copies are charged before any is made, so a count past the limit costs nothing.
    void repeat_lines(std::size_t first, std::size_t copies);
    std::size_t line_count() const { return doc_.lines.size(); }
    // The characters charged so far as their text was read, line breaks included: copies of
    // repeated lines, which stood for no text of their own, are left out.
    std::size_t charged_as_read() const { return limit_ - left_ - copied_; }

    // The lines so far; the empty document when there are none. Span lists are handed over
    // up to the last line that has spans, so a plain text costs no list a line.
    DocumentContent finish();

private:
    void count_line(std::size_t chars) {
        if (!doc_.lines.empty()) {
            charge(1);
            ++length_;
        }
        length_ += chars;
    }

    std::size_t limit_;
    std::size_t left_;
    DocumentContent doc_;  // span lists only up to the last line that has spans
    std::size_t length_ = 0;
    std::size_t copied_ = 0;
};

}  // namespace quorbel
