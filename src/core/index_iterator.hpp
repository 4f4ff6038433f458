// The stepping and comparing of a random-access iterator that is a position in something
// indexable. The iterator built on it (Derived) adds how to read at its position.
#pragma once

#include <compare>
#include <cstddef>
#include <iterator>
#include <type_traits>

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

// An iterator over a sequence read by index, C's operator[], which gives Reference: a reference
// into C, or a value made on reading (then -> reads a copy).
template <class C, class Reference>
class IndexedIterator : public IndexIterator<IndexedIterator<C, Reference>> {
public:
    using value_type = std::remove_cvref_t<Reference>;
    using reference = Reference;

    IndexedIterator() = default;
    IndexedIterator(const C* c, std::size_t pos) : IndexIterator<IndexedIterator>(pos), c_(c) {}
    Reference operator*() const { return (*c_)[this->pos_]; }
    Reference operator[](std::ptrdiff_t n) const { return (*c_)[this->pos_ + static_cast<std::size_t>(n)]; }
    auto operator->() const {
        if constexpr (std::is_reference_v<Reference>) {
            return &**this;
        } else {
            struct Arrow {
                value_type value;
                const value_type* operator->() const { return &value; }
            };
            return Arrow{**this};
        }
    }

private:
    const C* c_ = nullptr;
};

}  // namespace quorbel
