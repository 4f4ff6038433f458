// One line of the document, never containing a line break: immutable code points that many
// holders share, so an undo snapshot or a clipboard copies a pointer, never characters. A line
// is one allocation of its exact size (holder count, length, code points); the empty line
// allocates nothing.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "editor/shared.hpp"

namespace quorbel {

class Line {
public:
    using value_type = char32_t;
    using const_iterator = std::u32string_view::const_iterator;
    using iterator = const_iterator;

    Line() noexcept = default;
    Line(std::u32string_view text);
    Line(const std::u32string& text) : Line(std::u32string_view(text)) {}
    Line(const char32_t* text) : Line(std::u32string_view(text)) {}

    void swap(Line& other) noexcept { rep_.swap(other.rep_); }

    std::u32string_view view() const noexcept { return {data(), size()}; }
    operator std::u32string_view() const noexcept { return view(); }
    std::u32string str() const { return std::u32string(view()); }

    const char32_t* data() const noexcept { return rep_.get() ? reinterpret_cast<const char32_t*>(rep_.get() + 1) : U""; }
    std::size_t size() const noexcept { return rep_.get() ? rep_.get()->size : 0; }
    bool empty() const noexcept { return rep_.get() == nullptr; }
    const_iterator begin() const noexcept { return view().begin(); }
    const_iterator end() const noexcept { return view().end(); }
    char32_t operator[](std::size_t i) const noexcept { return data()[i]; }
    char32_t front() const noexcept { return data()[0]; }
    char32_t back() const noexcept { return data()[size() - 1]; }
    std::u32string_view substr(std::size_t pos, std::size_t n = std::u32string_view::npos) const {
        return view().substr(pos, n);
    }

    // Calls f(std::u32string_view) on consecutive pieces that together hold [pos, pos + n), clipped to
    // the line: the one way to walk a stretch of a line whatever way it is stored.
    template <class F>
    void for_each_piece(std::size_t pos, std::size_t n, F&& f) const {
        const std::size_t len = size();
        if (pos >= len) return;
        f(view().substr(pos, n));
    }
    // The code points of [pos, pos + n), clipped to the line, as a string of their own.
    std::u32string copy(std::size_t pos, std::size_t n = std::u32string_view::npos) const {
        std::u32string out;
        for_each_piece(pos, n, [&](std::u32string_view piece) { out.append(piece); });
        return out;
    }

    // True when both handles hold the very same value, not merely an equal one.
    bool same(const Line& other) const noexcept { return rep_ == other.rep_; }

    friend bool operator==(const Line& a, const Line& b) noexcept { return a.rep_ == b.rep_ || a.view() == b.view(); }
    friend bool operator==(const Line& a, std::u32string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const Line& a, const std::u32string& b) noexcept { return a.view() == b; }
    friend bool operator==(const Line& a, const char32_t* b) noexcept { return a.view() == b; }
    friend auto operator<=>(const Line& a, const Line& b) noexcept { return a.view() <=> b.view(); }

private:
    struct Rep {
        std::uint32_t holders;
        std::uint32_t size;
    };
    static void release(Rep* rep) noexcept;

    CountedRef<Rep, &Line::release> rep_;  // null for the empty line
};

}  // namespace quorbel
