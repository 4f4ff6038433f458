// The stepping and comparing of a random-access iterator that is a position in something
// indexable. The iterator built on it (Derived) adds how to read at its position.
#pragma once

#include <compare>
#include <cstddef>
#include <iterator>

namespace quorbel {

template <class Derived>
class IndexIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using difference_type = std::ptrdiff_t;
    using pointer = void;

    IndexIterator() noexcept = default;
    explicit IndexIterator(std::size_t pos) noexcept : pos_(pos) {}
    std::size_t offset() const noexcept { return pos_; }

    Derived& operator++() noexcept { return ++pos_, self(); }
    Derived operator++(int) noexcept {
        Derived was = self();
        ++pos_;
        return was;
    }
    Derived& operator--() noexcept { return --pos_, self(); }
    Derived operator--(int) noexcept {
        Derived was = self();
        --pos_;
        return was;
    }
    Derived& operator+=(difference_type d) noexcept { return pos_ += static_cast<std::size_t>(d), self(); }
    Derived& operator-=(difference_type d) noexcept { return pos_ -= static_cast<std::size_t>(d), self(); }
    friend Derived operator+(Derived it, difference_type d) noexcept { return it += d; }
    friend Derived operator+(difference_type d, Derived it) noexcept { return it += d; }
    friend Derived operator-(Derived it, difference_type d) noexcept { return it -= d; }
    friend difference_type operator-(const Derived& a, const Derived& b) noexcept {
        return static_cast<difference_type>(a.offset()) - static_cast<difference_type>(b.offset());
    }
    friend bool operator==(const Derived& a, const Derived& b) noexcept { return a.offset() == b.offset(); }
    friend std::strong_ordering operator<=>(const Derived& a, const Derived& b) noexcept { return a.offset() <=> b.offset(); }

protected:
    std::size_t pos_ = 0;

private:
    Derived& self() noexcept { return static_cast<Derived&>(*this); }
};

}  // namespace quorbel
