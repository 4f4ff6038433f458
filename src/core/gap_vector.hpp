// A sequence for per-line and per-row values of a long document: it keeps a gap at the place of
// its last edit, so inserting or erasing there costs what was inserted or erased, and moving the
// gap costs the distance moved.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/index_iterator.hpp"

namespace quorbel {

// The shift of values that hold no position: there is none.
struct NoShift {};

// The shift of values that are themselves positions or counts.
struct Plus {
    int operator()(int value, int d) const { return value + d; }
};

// With a Shift (a callable that gives a value moved by an amount), the values from some index on
// can all be moved by one amount in the time of moving the gap there: the values after the gap
// are stored less a common amount, which reading adds back. Positions held in the values (a
// row's line, a line's first row) thus follow an insertion before them without being rewritten.
template <class T, class Shift = NoShift>
class GapVector {
    static constexpr bool shifted = !std::is_same_v<Shift, NoShift>;

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    // Shifted values are made on reading, so they are handed out by value.
    using const_reference = std::conditional_t<shifted, T, const T&>;
    using reference = const_reference;

    using const_iterator = IndexedIterator<GapVector, const_reference>;
    using iterator = const_iterator;

    // Values [from, to) of the sequence, read in place.
    class Range {
    public:
        Range(const_iterator first, const_iterator last) : first_(first), last_(last) {}
        const_iterator begin() const { return first_; }
        const_iterator end() const { return last_; }
        std::size_t size() const { return static_cast<std::size_t>(last_ - first_); }
        bool empty() const { return first_ == last_; }
        const_reference operator[](std::size_t i) const { return first_[static_cast<std::ptrdiff_t>(i)]; }
        const_reference front() const { return *first_; }
        const_reference back() const { return last_[-1]; }

    private:
        const_iterator first_, last_;
    };

    GapVector() = default;
    GapVector(std::size_t n, const T& value) : buf_(n, value), gap_(n), gap_end_(n) {}
    GapVector(std::initializer_list<T> values) : GapVector(std::vector<T>(values)) {}
    // Takes the values over where they lie; the gap opens at the first insertion.
    explicit GapVector(std::vector<T>&& values) : buf_(std::move(values)), gap_(buf_.size()), gap_end_(buf_.size()) {}
    template <std::input_iterator It>
    GapVector(It first, It last) : GapVector(std::vector<T>(first, last)) {}

    std::size_t size() const { return buf_.size() - (gap_end_ - gap_); }
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return buf_.size(); }

    const_reference operator[](std::size_t i) const {
        if (i < gap_) return buf_[i];
        if constexpr (shifted)
            return Shift{}(buf_[i + (gap_end_ - gap_)], delta_);
        else
            return buf_[i + (gap_end_ - gap_)];
    }
    // Values that hold no position may be changed in place.
    T& operator[](std::size_t i)
        requires(!shifted)
    {
        return i < gap_ ? buf_[i] : buf_[i + (gap_end_ - gap_)];
    }
    const_reference front() const { return (*this)[0]; }
    const_reference back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    Range range(std::size_t from, std::size_t to) const {
        return {begin() + static_cast<std::ptrdiff_t>(from), begin() + static_cast<std::ptrdiff_t>(to)};
    }

    // The values in order, as the stretches before and after the gap: what a loop over every
    // value walks without asking on which side of the gap each one lies.
    std::array<std::span<const T>, 2> halves() const
        requires(!shifted)
    {
        return {std::span<const T>(buf_.data(), gap_), std::span<const T>(buf_.data() + gap_end_, buf_.size() - gap_end_)};
    }
    // Calls f with every value in order.
    template <class F>
    void for_each(F&& f) const {
        for (std::size_t i = 0; i < gap_; ++i) f(buf_[i]);
        for (std::size_t i = gap_end_; i < buf_.size(); ++i) {
            if constexpr (shifted)
                f(Shift{}(buf_[i], delta_));
            else
                f(buf_[i]);
        }
    }

    void set(std::size_t i, T value) {
        if (i < gap_)
            buf_[i] = std::move(value);
        else
            buf_[i + (gap_end_ - gap_)] = stored(std::move(value));
    }

    // Values [pos, pos + count) give way to [first, last).
    template <std::input_iterator It>
    void replace(std::size_t pos, std::size_t count, It first, It last) {
        const auto n = static_cast<std::size_t>(std::distance(first, last));
        const std::size_t common = std::min(count, n);
        // Where the counts agree the values are overwritten in place, and the gap stays put.
        for (std::size_t i = 0; i < common; ++i, ++first) set(pos + i, *first);
        if (count > common)
            erase(pos + common, count - common);
        else if (n > common)
            insert(pos + common, first, last);
    }
    template <std::input_iterator It>
    void insert(std::size_t pos, It first, It last) {
        const auto n = static_cast<std::size_t>(std::distance(first, last));
        open(pos, n);
        for (; first != last; ++first) buf_[gap_++] = *first;
    }
    void insert(std::size_t pos, std::size_t n, const T& value) {
        open(pos, n);
        for (std::size_t i = 0; i < n; ++i) buf_[gap_++] = value;
    }
    void erase(std::size_t pos, std::size_t count) {
        // The gap moves only as far as the nearer end of the erased values, and not at all when
        // it lies among them: erasing a long stretch moves nothing it erases.
        if (gap_ > pos + count)
            move_gap(pos + count);
        else if (gap_ < pos)
            move_gap(pos);
        const std::size_t after = pos + count - gap_;  // erased values after the gap
        // Erased values are let go at once: they may hold shared texts.
        if constexpr (!std::is_trivially_destructible_v<T>) {
            std::fill(buf_.begin() + static_cast<std::ptrdiff_t>(pos), buf_.begin() + static_cast<std::ptrdiff_t>(gap_), T{});
            std::fill(buf_.begin() + static_cast<std::ptrdiff_t>(gap_end_), buf_.begin() + static_cast<std::ptrdiff_t>(gap_end_ + after), T{});
        }
        gap_ = pos;
        gap_end_ += after;
    }
    void push_back(T value) {
        open(size(), 1);
        buf_[gap_++] = std::move(value);
    }

    // Calls f on each value of [from, to) where it lies. f must leave alone what Shift moves,
    // so that it acts alike on a value stored less the common amount.
    template <class F>
    void modify(std::size_t from, std::size_t to, F&& f) {
        const std::size_t gap = gap_end_ - gap_;
        for (std::size_t i = from; i < std::min(to, gap_); ++i) f(buf_[i]);
        for (std::size_t i = std::max(from, gap_); i < to; ++i) f(buf_[i + gap]);
    }

    // Adds `d` to every value from index `pos` on.
    template <class D>
    void shift_from(std::size_t pos, D d)
        requires shifted
    {
        move_gap(pos);
        delta_ += d;
    }

    void clear() {
        if constexpr (!std::is_trivially_destructible_v<T>) std::fill(buf_.begin(), buf_.end(), T{});
        gap_ = 0;
        gap_end_ = buf_.size();
        delta_ = {};
    }
    void assign(std::size_t n, const T& value) {
        clear();
        insert(0, n, value);
    }
    // Room for n values in all, so that filling up to n moves nothing.
    void reserve(std::size_t n) {
        if (n > capacity()) regrow(n);
    }
    void shrink_to_fit() {
        if (capacity() > size()) regrow(size());
    }

    // A plain copy, for a reader that keeps the values as they stood.
    explicit operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    friend bool operator==(const GapVector& a, const GapVector& b) { return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()); }
    friend bool operator==(const GapVector& a, const std::vector<T>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    using Delta = std::conditional_t<shifted, int, char>;

    T stored(T value) const {
        if constexpr (shifted)
            return Shift{}(std::move(value), -delta_);
        else
            return value;
    }

    // Puts the gap before index pos, moving the values between; those that cross it take on or
    // drop the common amount.
    void move_gap(std::size_t pos) {
        if (pos < gap_) {
            const std::size_t k = gap_ - pos;
            std::move_backward(buf_.begin() + static_cast<std::ptrdiff_t>(pos), buf_.begin() + static_cast<std::ptrdiff_t>(gap_),
                               buf_.begin() + static_cast<std::ptrdiff_t>(gap_end_));
            if constexpr (shifted)
                for (std::size_t i = gap_end_ - k; i < gap_end_; ++i) buf_[i] = Shift{}(buf_[i], -delta_);
            gap_ -= k;
            gap_end_ -= k;
        } else if (pos > gap_) {
            const std::size_t k = pos - gap_;
            std::move(buf_.begin() + static_cast<std::ptrdiff_t>(gap_end_), buf_.begin() + static_cast<std::ptrdiff_t>(gap_end_ + k),
                      buf_.begin() + static_cast<std::ptrdiff_t>(gap_));
            if constexpr (shifted)
                for (std::size_t i = gap_; i < pos; ++i) buf_[i] = Shift{}(buf_[i], delta_);
            gap_ += k;
            gap_end_ += k;
        }
    }

    // Puts the gap before index pos with room for n values in it.
    void open(std::size_t pos, std::size_t n) {
        if (gap_end_ - gap_ < n) {
            // Room for half as many again keeps regrowing rare, with less unused room than a
            // vector's doubling.
            const std::size_t want = size() + n;
            regrow(want + want / 2 + 16);
        }
        move_gap(pos);
    }

    void regrow(std::size_t cap) {
        std::vector<T> next(cap);
        const std::size_t tail = buf_.size() - gap_end_;
        std::move(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(gap_), next.begin());
        std::move(buf_.begin() + static_cast<std::ptrdiff_t>(gap_end_), buf_.end(), next.end() - static_cast<std::ptrdiff_t>(tail));
        buf_ = std::move(next);
        gap_end_ = cap - tail;
    }

    std::vector<T> buf_;  // the values lie in [0, gap_) and [gap_end_, size)
    std::size_t gap_ = 0;
    std::size_t gap_end_ = 0;
    Delta delta_{};  // what the values after the gap are stored less by
};

}  // namespace quorbel
