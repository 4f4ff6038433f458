// The span lists of a document's lines. While no line has a span it keeps nothing per line, so
// a plain text file costs no handle a line; the first line that gets a span makes it keep one
// handle a line from then on.
#pragma once

#include "core/gap_vector.hpp"
#include "core/index_iterator.hpp"
#include "document/format_span.hpp"

#include <cstddef>
#include <vector>

namespace quorbel {

class SpanLists {
public:
    using value_type = LineSpans;
    using const_reference = const LineSpans&;
    using reference = const_reference;

    class const_iterator : public IndexIterator<const_iterator> {
    public:
        using value_type = LineSpans;
        using reference = const LineSpans&;

        const_iterator() = default;
        const_iterator(const SpanLists* s, std::size_t i) : IndexIterator<const_iterator>(i), s_(s) {}
        reference operator*() const { return (*s_)[this->pos_]; }
        reference operator[](std::ptrdiff_t n) const { return (*s_)[this->pos_ + static_cast<std::size_t>(n)]; }
        const LineSpans* operator->() const { return &**this; }

    private:
        const SpanLists* s_ = nullptr;
    };
    using iterator = const_iterator;

    SpanLists() = default;
    // `n` lines whose first lists are `lists`: lines past them have none, lists past line n go.
    SpanLists(std::vector<LineSpans> lists, std::size_t n);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const LineSpans& operator[](std::size_t i) const { return lists_.empty() ? none_ : lists_[i]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    // Whether some line has a span: counted as lists come and go, so asking costs nothing.
    bool any() const { return nonempty_ > 0; }
    // Whether a handle is kept for every line.
    bool per_line() const { return !lists_.empty(); }

    // The lists of lines [pos, pos + count) give way to `with`. Costs what is replaced and put
    // in, except once: the first non-empty list takes every line a handle of its own.
    void replace(std::size_t pos, std::size_t count, std::vector<LineSpans>&& with);

    bool check_invariant() const;

    friend bool operator==(const SpanLists& a, const SpanLists& b);
    friend bool operator==(const SpanLists& a, const std::vector<LineSpans>& b);

private:
    inline static const LineSpans none_{};

    GapVector<LineSpans> lists_;  // empty while no line has had a span, else one a line
    std::size_t size_ = 0;
    std::size_t nonempty_ = 0;    // lines whose list is not empty
};

}  // namespace quorbel
