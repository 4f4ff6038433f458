// The lines a writer reads, one at a time, so that saving needs no copy of the document.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/format_span.hpp"

namespace quorbel {

class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::size_t size() const = 0;
    // The text of line i, valid until the next call.
    virtual std::u32string_view text(std::size_t i) const = 0;
    // Line i as the document stores it, for a writer that reads its pieces in their own width;
    // none when the lines are held otherwise.
    virtual std::optional<Line> stored(std::size_t) const { return std::nullopt; }
    // The spans of line i, empty when it has none.
    virtual const SpanList& spans(std::size_t i) const = 0;
    // The characters of line i.
    virtual std::size_t length(std::size_t i) const { return text(i).size(); }
    // The size the document limit counts: the characters of the lines joined by line breaks.
    std::size_t length() const {
        std::size_t n = size() > 0 ? size() - 1 : 0;
        for (std::size_t i = 0; i < size(); ++i) n += length(i);
        return n;
    }
    // Whether any line has a span.
    virtual bool has_spans() const {
        for (std::size_t i = 0; i < size(); ++i)
            if (!spans(i).empty()) return true;
        return false;
    }
};

// Lines and span lists held in vectors; span lists may be missing (null) or fewer than the
// lines, and an entry beyond the last line still counts as formatting.
class VectorLines : public LineSource {
public:
    explicit VectorLines(const std::vector<std::u32string>& lines, const std::vector<SpanList>* spans = nullptr)
        : lines_(lines), spans_(spans) {}
    std::size_t size() const override { return lines_.size(); }
    std::u32string_view text(std::size_t i) const override { return lines_[i]; }
    const SpanList& spans(std::size_t i) const override {
        static const SpanList none;
        return spans_ && i < spans_->size() ? (*spans_)[i] : none;
    }
    bool has_spans() const override {
        if (spans_)
            for (const auto& s : *spans_)
                if (!s.empty()) return true;
        return false;
    }

private:
    const std::vector<std::u32string>& lines_;
    const std::vector<SpanList>* spans_;
};

// The lines and span lists as the document and the readers (in vectors) hold them; span lists
// may be missing (null) or fewer than the lines.
template <class Lines, class Spans = std::vector<LineSpans>>
class DocumentLines : public LineSource {
public:
    explicit DocumentLines(const Lines& lines, const Spans* spans = nullptr) : lines_(lines), spans_(spans) {}
    std::size_t size() const override { return lines_.size(); }
    // A line of one block of four bytes a code point is read in place; any other is copied
    // out once.
    std::u32string_view text(std::size_t i) const override { return lines_[i].contiguous(buffer_); }
    std::optional<Line> stored(std::size_t i) const override { return lines_[i]; }
    std::size_t length(std::size_t i) const override { return lines_[i].size(); }
    const SpanList& spans(std::size_t i) const override {
        static const SpanList none;
        return spans_ && i < spans_->size() ? (*spans_)[i].get() : none;
    }
    bool has_spans() const override {
        if constexpr (requires(const Spans& s) { s.any(); })
            return spans_ && spans_->any();
        else
            return LineSource::has_spans();
    }

private:
    const Lines& lines_;
    mutable std::u32string buffer_;
    const Spans* spans_;
};

}  // namespace quorbel
