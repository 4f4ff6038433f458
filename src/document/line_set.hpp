// A set of line indices that follows changes of lines, such as the page breaks and the folded
// chapters: kept sorted in a gap vector, so a change costs the indices it removes and the
// distance from the last change, however many indices lie after it.
#pragma once

#include "core/gap_vector.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <set>
#include <vector>

namespace quorbel {

class LineSet {
    using Indices = GapVector<int, Plus>;

public:
    using value_type = int;
    using const_iterator = Indices::const_iterator;
    using iterator = const_iterator;

    LineSet() = default;
    // The indices of `s` within [lo, hi).
    LineSet(const std::set<int>& s, int lo, int hi) : indices_(std::vector<int>(s.lower_bound(lo), s.lower_bound(std::max(lo, hi)))) {}
    explicit LineSet(const std::set<int>& s) : indices_(std::vector<int>(s.begin(), s.end())) {}
    LineSet(std::initializer_list<int> indices) : LineSet(std::set<int>(indices)) {}

    std::size_t size() const { return indices_.size(); }
    bool empty() const { return indices_.empty(); }
    const_iterator begin() const { return indices_.begin(); }
    const_iterator end() const { return indices_.end(); }
    const_iterator lower_bound(int i) const { return std::lower_bound(begin(), end(), i); }
    bool contains(int i) const {
        const auto it = lower_bound(i);
        return it != end() && *it == i;
    }
    std::size_t count(int i) const { return contains(i) ? 1 : 0; }
    int front() const { return indices_.front(); }
    int back() const { return indices_.back(); }

    void insert(int i) {
        const auto it = lower_bound(i);
        if (it == end() || *it != i) indices_.insert(static_cast<std::size_t>(it - begin()), 1, i);
    }
    // Given in ascending order, the indices move the gap across the set no more than once.
    template <std::input_iterator It>
    void insert(It first, It last) {
        for (; first != last; ++first) insert(*first);
    }
    // How many indices left: one or none.
    std::size_t erase(int i) {
        const auto it = lower_bound(i);
        if (it == end() || *it != i) return 0;
        indices_.erase(static_cast<std::size_t>(it - begin()), 1);
        return 1;
    }
    // Removes the indices within [lo, hi).
    void erase_range(int lo, int hi) {
        const auto from = static_cast<std::size_t>(lower_bound(lo) - begin());
        const auto to = static_cast<std::size_t>(lower_bound(std::max(lo, hi)) - begin());
        indices_.erase(from, to - from);
    }
    void clear() { indices_.clear(); }
    // Lines [lo, hi) gave way to `count` lines: indices before lo stay, those in the range
    // leave, and those from hi on move by the change in the number of lines.
    void follow(int lo, int hi, int count) {
        erase_range(lo, hi);
        if (const int d = count - (hi - lo); d != 0) indices_.shift_from(static_cast<std::size_t>(lower_bound(lo) - begin()), d);
    }

    friend bool operator==(const LineSet&, const LineSet&) = default;
    friend bool operator==(const LineSet& a, const std::set<int>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    Indices indices_;
};

}  // namespace quorbel
