/*
 * Keeps one span list per line, but only once some list is non-empty; until then a line count
 * stands for them all. The constructor and replace keep that count and the number of non-empty
 * lists in step with the store, and check_invariant recounts the lists to confirm it.
 */
#include "document/span_lists.hpp"

#include <algorithm>
#include <iterator>

namespace quorbel {

namespace {

template <class Range>
std::size_t nonempty_in(const Range& lists) {
    return static_cast<std::size_t>(std::count_if(lists.begin(), lists.end(), [](const LineSpans& s) { return !s.empty(); }));
}

}  // namespace

SpanLists::SpanLists(std::vector<LineSpans> lists, std::size_t n) : size_(n) {
    // Cut before counting, so that spans on dropped lines are not counted.
    if (lists.size() > n) lists.resize(n);
    nonempty_ = nonempty_in(lists);
    if (nonempty_ == 0) return;
    lists.resize(n);
    lists_ = GapVector<LineSpans>(std::move(lists));
}

void SpanLists::replace(std::size_t pos, std::size_t count, std::vector<LineSpans>&& with) {
    const std::size_t added = nonempty_in(with);
    if (lists_.empty()) {
        size_ = size_ - count + with.size();
        if (added == 0) return;
        // The first span: from now on every line holds a handle, an empty one each line kept.
        lists_.reserve(size_);
        // size_ already includes `with`, so this makes handles for the lines that stay; the
        // replaced ones are gone, hence a count of 0. With 10 lines, 2 of them giving way to 3,
        // size_ is 11, 8 handles are made here and 3 go in below.
        lists_.assign(size_ - with.size(), LineSpans());
        count = 0;
    } else {
        // Counted while the old lists still stand.
        nonempty_ -= nonempty_in(lists_.range(pos, pos + count));
    }
    lists_.replace(pos, count, std::make_move_iterator(with.begin()), std::make_move_iterator(with.end()));
    nonempty_ += added;
    size_ = lists_.size();
}

bool SpanLists::check_invariant() const {
    if (lists_.empty()) return nonempty_ == 0;
    return lists_.size() == size_ && nonempty_ == nonempty_in(lists_);
}

bool operator==(const SpanLists& a, const SpanLists& b) {
    if (a.size() != b.size()) return false;
    return (!a.per_line() && !b.per_line()) || std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const SpanLists& a, const std::vector<LineSpans>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace quorbel
