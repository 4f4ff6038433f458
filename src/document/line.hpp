// One line of the document, never containing a line break: immutable code points that many
// holders share, so an undo snapshot or a clipboard copies a pointer, never characters. Readers
// see code points whatever the shape; the sizes named here come from storage_sizes.hpp.
//
// The shapes of a line, all behind one word (the handle):
//   empty    no allocation; the only shape of size 0.
//   flat     one counted block of its exact size (holder count, length and width, code points),
//            1..MAX_FLAT code points; what every edit of a short line makes.
//   view     1..MAX_FLAT bytes in a text segment that the text reader filled, one byte a code
//            point; the handle holds the address and length, and a count on the segment.
//   chunked  a counted list of flat chunks of CHUNK_MIN..CHUNK_MAX code points each (a line
//            with fewer chunks than it could have may hold one shorter), for lines past
//            MAX_FLAT, so that an edit copies only the chunks it cuts and shares the rest.
// What holds between them: a line is chunked exactly when it is longer than MAX_FLAT; every
// block (flat line, chunk) is held in the narrowest of one, two or four bytes a code point that
// holds its widest code point (one below U+0100, two below U+10000 but for surrogates), chosen
// again by every operation that makes a block; a view holds only code points below U+0100. The
// preconditions whose breach would corrupt memory (block and view sizes, a view inside its
// segment, the handle's tag bit) are checked in every build.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/check.hpp"
#include "core/index_iterator.hpp"
#include "core/simd.hpp"
#include "document/storage_sizes.hpp"
#include "document/text_segment.hpp"

namespace quorbel {

class Line {
    struct Rep {
        std::uint32_t holders;
        std::uint32_t size;  // with ONE_BYTE or TWO_BYTES set on a flat block of that width
    };
    static constexpr std::uint32_t ONE_BYTE = std::uint32_t{1} << 31;
    static constexpr std::uint32_t TWO_BYTES = std::uint32_t{1} << 30;
    static constexpr std::uint32_t SIZE_BITS = TWO_BYTES - 1;
    static constexpr std::uint32_t width_flag(unsigned width) { return width == 1 ? ONE_BYTE : width == 2 ? TWO_BYTES : 0; }
    static constexpr unsigned width_of_flags(std::uint32_t size) { return (size & ONE_BYTE) ? 1 : (size & TWO_BYTES) ? 2 : 4; }
    static void release(Rep* rep) noexcept;
    class Handle;

public:
    // The longest line kept as one block; a chunk of a longer line holds between
    // CHUNK_MIN and CHUNK_MAX code points.
    static constexpr std::size_t MAX_FLAT = storage_sizes::FLAT_LINE;
    static constexpr std::size_t CHUNK_MAX = MAX_FLAT;
    static constexpr std::size_t CHUNK_MIN = CHUNK_MAX / 4;

    class const_iterator;
    using iterator = const_iterator;
    using value_type = char32_t;

    Line() noexcept = default;
    Line(std::u32string_view text);
    Line(const std::u32string& text) : Line(std::u32string_view(text)) {}
    Line(const char32_t* text) : Line(std::u32string_view(text)) {}
    // The line whose code points are the bytes of `latin1`, each below U+0100: for a reader
    // that has ASCII text in hand, which it need not widen first.
    static Line from_latin1(std::string_view latin1);
    // The line whose code points are the elements of `ucs2`, each below U+10000 and no
    // surrogate: for a reader that decoded text two bytes a code point.
    static Line from_ucs2(std::u16string_view ucs2);
    // The line whose code points are the n bytes at `bytes` in `segment` (1..MAX_FLAT, each
    // below U+0100: ASCII as read, or a line that a reader rewrote one byte a code point), read
    // in place: the line holds the segment as well.
    static Line view(const TextSegment& segment, const char* bytes, std::size_t n);

    void swap(Line& other) noexcept { rep_.swap(other.rep_); }

    std::size_t size() const noexcept;
    bool empty() const noexcept;
    const_iterator begin() const noexcept;
    const_iterator end() const noexcept;
    char32_t operator[](std::size_t i) const noexcept;
    char32_t front() const noexcept { return (*this)[0]; }
    char32_t back() const noexcept { return (*this)[size() - 1]; }
    bool starts_with(std::u32string_view prefix) const;

    // Calls f(std::u32string_view) on consecutive pieces that together hold [pos, pos + n), clipped to
    // the line: the one way to walk a stretch of a line whatever way it is stored. When f returns
    // bool, false ends the walk.
    template <class F>
    void for_each_piece(std::size_t pos, std::size_t n, F&& f) const;
    // The same, but each piece as it is stored: f(std::string_view) for a piece whose bytes are
    // its code points (all below U+0100), f(std::u16string_view) for one of two bytes a code
    // point (all below U+10000, no surrogates), f(std::u32string_view) for any other. For readers
    // that gain from the narrow widths, such as an encoder; the views live as long as the line.
    template <class F>
    void for_each_stored_piece(std::size_t pos, std::size_t n, F&& f) const;
    // The code points of [pos, pos + n), clipped to the line, read in place when they lie in one
    // block of four bytes a code point; otherwise nullopt, and the caller reads them another way.
    std::optional<std::u32string_view> wide_view(std::size_t pos, std::size_t n) const noexcept;
    // The whole line as code points when it is one block: read in place at four bytes a code
    // point, else widened into `scratch` if it has `room` for them; otherwise nullopt.
    std::optional<std::u32string_view> whole_text(char32_t* scratch, std::size_t room) const noexcept;
    // The code points of [pos, pos + n), clipped to the line, as a string of their own.
    std::u32string copy(std::size_t pos = 0, std::size_t n = std::u32string_view::npos) const;
    // The same written at `out`, which has room for them; returns how many were written.
    std::size_t copy_into(char32_t* out, std::size_t pos, std::size_t n) const noexcept;
    std::u32string str() const { return copy(); }
    explicit operator std::u32string() const { return copy(); }
    // The whole line as one string: read in place when it is one block of four bytes a code
    // point, else copied once into `buffer`. For readers that are in proportion to the line anyway.
    std::u32string_view contiguous(std::u32string& buffer) const;

    // New lines that share every chunk of their sources which they do not cut: the cost is that
    // of the chunks at the cuts and of the chunk list, not of the line.
    Line replaced(std::size_t pos, std::size_t n, std::u32string_view text) const;
    Line slice(std::size_t pos, std::size_t n = std::u32string_view::npos) const;
    friend Line concat(const Line& a, const Line& b);

    // How many leading code points two lines have in common, and how many trailing ones (at
    // most `limit`); chunks that both lines share at the same place are skipped unread.
    friend std::size_t common_prefix(const Line& a, const Line& b);
    friend std::size_t common_suffix(const Line& a, const Line& b, std::size_t limit);

    // True when both handles hold the very same value, not merely an equal one.
    bool same(const Line& other) const noexcept { return rep_ == other.rep_; }
    // How many blocks hold the line's code points (0 for the empty line).
    std::size_t piece_count() const noexcept;

    friend bool operator==(const Line& a, const Line& b) noexcept {
        return a.rep_ == b.rep_ || (a.size() == b.size() && common_prefix(a, b) == a.size());
    }
    friend bool operator==(const Line& a, std::u32string_view b) noexcept;
    friend bool operator==(const Line& a, const std::u32string& b) noexcept { return a == std::u32string_view(b); }
    friend bool operator==(const Line& a, const char32_t* b) noexcept { return a == std::u32string_view(b); }
    friend std::strong_ordering operator<=>(const Line& a, const Line& b) noexcept;

private:
    struct Entry;
    struct ChunkedRep;
    class Builder;
    friend class Builder;
    class Blocks;

    // The code points of one stored block, one, two or four bytes each.
    struct Block {
        const void* data = nullptr;
        std::size_t size = 0;
        unsigned width = 4;

        char32_t operator[](std::size_t i) const noexcept {
            if (width == 1) return static_cast<const unsigned char*>(data)[i];
            if (width == 2) return static_cast<const char16_t*>(data)[i];
            return static_cast<const char32_t*>(data)[i];
        }
        // Calls f with a typed pointer to the code points: const unsigned char*, const char16_t*
        // or const char32_t*.
        template <class F>
        decltype(auto) visit(F&& f) const {
            if (width == 1) return f(static_cast<const unsigned char*>(data));
            if (width == 2) return f(static_cast<const char16_t*>(data));
            return f(static_cast<const char32_t*>(data));
        }
    };

    explicit Line(Handle rep) noexcept;
    // A flat block of `size` code points (1..MAX_FLAT), `width` bytes each (1, 2 or 4), that
    // fill(out) writes through out, an unsigned char*, a char16_t* or a char32_t*.
    template <class Fill>
    static Rep* new_flat(std::size_t size, unsigned width, Fill&& fill);
    bool chunked() const noexcept { return size() > MAX_FLAT; }
    // The block of a flat line; empty for the empty line.
    Block flat_block() const noexcept;
    ChunkedRep* chunked_rep() const noexcept;
    const Entry* chunks() const noexcept;
    // The chunk that holds offset i (< size()) of a chunked line.
    std::size_t chunk_of(std::size_t i) const noexcept;
    // The stored block around offset i (< size()) and where it starts.
    Block block_at(std::size_t i, std::size_t& start) const noexcept;
    // Calls g(block, from, to) for the stored blocks that hold [pos, pos + n), clipped to the
    // line, with the stretch [from, to) of each block that lies in it; false from g ends the walk.
    template <class G>
    void for_each_block(std::size_t pos, std::size_t n, G&& g) const;

    // The stored value, in one word: a counted block, or null for the empty line, when its low
    // bit is clear; when it is set, a view, with its length in the bits above that and the
    // address of its bytes in the rest.
    class Handle {
    public:
        Handle() noexcept = default;
        // Takes over a block whose count already stands at one.
        explicit Handle(Rep* rep) noexcept : bits_(reinterpret_cast<std::uintptr_t>(rep)) {
            static_assert(alignof(Rep) > 1, "a block's address leaves the low bit clear");
            QUORBEL_CHECK((bits_ & 1) == 0, "a counted block's handle has its low bit clear");
        }
        // A view of n bytes (1..MAX_FLAT) at `bytes`, taking over one holder of their segment;
        // nullopt where the address does not fit the word.
        static std::optional<Handle> view(const char* bytes, std::size_t n) noexcept {
            QUORBEL_CHECK(n >= 1 && n <= MAX_FLAT, "a view holds 1..MAX_FLAT bytes");
            const auto address = reinterpret_cast<std::uintptr_t>(bytes);
            if (address >> (ADDRESS_BITS) != 0) return std::nullopt;
            Handle h;
            h.bits_ = address << ADDRESS_SHIFT | n << 1 | 1;
            return h;
        }
        Handle(const Handle& other) noexcept : bits_(other.bits_) { hold(); }
        Handle(Handle&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
        Handle& operator=(const Handle& other) noexcept {
            Handle(other).swap(*this);
            return *this;
        }
        Handle& operator=(Handle&& other) noexcept {
            Handle(std::move(other)).swap(*this);
            return *this;
        }
        ~Handle() { drop(); }
        void swap(Handle& other) noexcept { std::swap(bits_, other.bits_); }

        bool null() const noexcept { return bits_ == 0; }
        bool is_view() const noexcept { return (bits_ & 1) != 0; }
        // The block, for a handle that is no view.
        Rep* rep() const noexcept { return reinterpret_cast<Rep*>(bits_); }
        const char* view_bytes() const noexcept { return reinterpret_cast<const char*>(bits_ >> ADDRESS_SHIFT); }
        std::size_t view_size() const noexcept { return (bits_ >> 1) & LENGTH_MASK; }
        friend bool operator==(const Handle& a, const Handle& b) noexcept { return a.bits_ == b.bits_; }

    private:
        static constexpr unsigned LENGTH_BITS = 13;  // holds MAX_FLAT
        static constexpr std::uintptr_t LENGTH_MASK = (std::uintptr_t{1} << LENGTH_BITS) - 1;
        static constexpr unsigned ADDRESS_SHIFT = LENGTH_BITS + 1;
        static constexpr unsigned ADDRESS_BITS = 8 * sizeof(std::uintptr_t) - ADDRESS_SHIFT;
        static_assert(MAX_FLAT <= LENGTH_MASK);

        void hold() const noexcept {
            if (is_view()) TextSegment::hold(view_bytes());
            else if (bits_ != 0) ++rep()->holders;
        }
        void drop() const noexcept {
            if (is_view()) TextSegment::drop(view_bytes());
            else if (bits_ != 0 && --rep()->holders == 0) release(rep());
        }

        std::uintptr_t bits_ = 0;
    };

    Handle rep_;
};

// A document of many short lines costs a word a line for its handles.
static_assert(sizeof(Line) == sizeof(void*));

inline Line::Line(Handle rep) noexcept : rep_(std::move(rep)) {}

inline std::size_t Line::size() const noexcept {
    if (rep_.is_view()) return rep_.view_size();
    return rep_.null() ? 0 : rep_.rep()->size & SIZE_BITS;
}

inline bool Line::empty() const noexcept { return rep_.null(); }

inline Line Line::view(const TextSegment& segment, const char* bytes, std::size_t n) {
    QUORBEL_CHECK(bytes >= segment.bytes() && n <= TextSegment::ROOM && bytes + n <= segment.bytes() + TextSegment::ROOM,
                  "a view lies inside its segment");
    if (std::optional<Handle> h = Handle::view(bytes, n)) [[likely]] {
        TextSegment::hold(bytes);
        return Line(std::move(*h));
    }
    return from_latin1(std::string_view(bytes, n));
}

inline Line::Block Line::flat_block() const noexcept {
    if (rep_.is_view()) return Block{rep_.view_bytes(), rep_.view_size(), 1};
    const Rep* rep = rep_.rep();
    return rep ? Block{rep + 1, rep->size & SIZE_BITS, width_of_flags(rep->size)} : Block{};
}

inline Line::ChunkedRep* Line::chunked_rep() const noexcept { return reinterpret_cast<ChunkedRep*>(rep_.rep()); }

// Appends the line's text as UTF-8, reading each stored piece in its own width.
void append_utf8(std::string& out, const Line& line);

// A random-access walk over a line's code points that remembers the block it stands in, so
// stepping costs no search until it crosses into the next block.
class Line::const_iterator : public IndexIterator<const_iterator> {
public:
    using value_type = char32_t;
    using reference = char32_t;

    const_iterator() noexcept = default;
    const_iterator(const Line* line, std::size_t pos) noexcept : IndexIterator(pos), line_(line) {}

    char32_t operator*() const noexcept {
        const std::size_t k = pos_ - lo_;
        if (k >= block_.size) [[unlikely]]
            return step_into_block();
        return block_[k];
    }
    char32_t operator[](difference_type d) const noexcept { return *(*this + d); }

private:
    // Finds the block around the position, and the code point there.
    [[gnu::noinline]] char32_t step_into_block() const noexcept {
        block_ = line_->block_at(pos_, lo_);
        return block_[pos_ - lo_];
    }

    const Line* line_ = nullptr;
    mutable Block block_;
    mutable std::size_t lo_ = 0;
};

struct Line::Entry {
    Line chunk;        // a flat line
    std::size_t end;   // offset just past the chunk in the whole line
};

// The header of a long line's block, followed by its `count` entries.
struct alignas(alignof(std::size_t)) Line::ChunkedRep {
    Rep head;
    std::uint32_t count;
    Entry* entries() noexcept { return reinterpret_cast<Entry*>(this + 1); }
};

inline const Line::Entry* Line::chunks() const noexcept { return chunked_rep()->entries(); }

inline std::size_t Line::piece_count() const noexcept { return chunked() ? chunked_rep()->count : !empty(); }

inline std::size_t Line::chunk_of(std::size_t i) const noexcept {
    const Entry* first = chunks();
    const Entry* last = first + chunked_rep()->count;
    return static_cast<std::size_t>(
        std::upper_bound(first, last, i, [](std::size_t v, const Entry& e) { return v < e.end; }) - first);
}

inline Line::Block Line::block_at(std::size_t i, std::size_t& start) const noexcept {
    if (!chunked()) {
        start = 0;
        return flat_block();
    }
    const Entry& e = chunks()[chunk_of(i)];
    start = e.end - e.chunk.size();
    return e.chunk.flat_block();
}

inline char32_t Line::operator[](std::size_t i) const noexcept {
    if (!chunked()) return flat_block()[i];
    const Entry& e = chunks()[chunk_of(i)];
    return e.chunk.flat_block()[i - (e.end - e.chunk.size())];
}

template <class G>
void Line::for_each_block(std::size_t pos, std::size_t n, G&& g) const {
    const std::size_t len = size();
    if (pos >= len) return;
    const std::size_t stop = n >= len - pos ? len : pos + n;
    if (!chunked()) {
        g(flat_block(), pos, stop);
        return;
    }
    for (const Entry* e = chunks() + chunk_of(pos); pos < stop; ++e) {
        const std::size_t start = e->end - e->chunk.size();
        const std::size_t to = std::min(e->end, stop);
        if (!g(e->chunk.flat_block(), pos - start, to - start)) return;
        pos = to;
    }
}

template <class F>
void Line::for_each_stored_piece(std::size_t pos, std::size_t n, F&& f) const {
    // f may return false to end the walk early.
    const auto call = [&](auto piece) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&, decltype(piece)>, bool>)
            return f(piece);
        else
            return f(piece), true;
    };
    for_each_block(pos, n, [&](const Block& b, std::size_t from, std::size_t to) {
        if (b.width == 1) return call(std::string_view(static_cast<const char*>(b.data) + from, to - from));
        if (b.width == 2) return call(std::u16string_view(static_cast<const char16_t*>(b.data) + from, to - from));
        return call(std::u32string_view(static_cast<const char32_t*>(b.data) + from, to - from));
    });
}

template <class F>
void Line::for_each_piece(std::size_t pos, std::size_t n, F&& f) const {
    const auto call = [&](std::u32string_view piece) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&, std::u32string_view>, bool>)
            return f(piece);
        else
            return f(piece), true;
    };
    for_each_block(pos, n, [&](const Block& b, std::size_t from, std::size_t to) {
        if (b.width == 4) return call(std::u32string_view(static_cast<const char32_t*>(b.data) + from, to - from));
        // A narrower block is handed over widened, a stretch at a time.
        constexpr std::size_t STRETCH = 256;
        char32_t wide[STRETCH];
        while (from < to) {
            const std::size_t k = std::min(STRETCH, to - from);
            b.visit([&](const auto* codes) { simd::convert(codes + from, k, wide); });
            if (!call(std::u32string_view(wide, k))) return false;
            from += k;
        }
        return true;
    });
}

inline std::size_t Line::copy_into(char32_t* out, std::size_t pos, std::size_t n) const noexcept {
    char32_t* at = out;
    for_each_block(pos, n, [&](const Block& b, std::size_t from, std::size_t to) {
        b.visit([&](const auto* codes) { simd::convert(codes + from, to - from, at); });
        at += to - from;
        return true;
    });
    return static_cast<std::size_t>(at - out);
}

inline std::optional<std::u32string_view> Line::wide_view(std::size_t pos, std::size_t n) const noexcept {
    if (pos >= size() || n == 0) return std::u32string_view();
    n = std::min(n, size() - pos);
    std::size_t start = 0;
    const Block b = block_at(pos, start);
    if (b.width != 4 || pos + n > start + b.size) return std::nullopt;
    return std::u32string_view(static_cast<const char32_t*>(b.data) + (pos - start), n);
}

inline std::optional<std::u32string_view> Line::whole_text(char32_t* scratch, std::size_t room) const noexcept {
    if (chunked()) return std::nullopt;
    const Block b = flat_block();
    if (b.width == 4) return std::u32string_view(static_cast<const char32_t*>(b.data), b.size);
    if (b.size > room) return std::nullopt;
    return std::u32string_view(scratch, copy_into(scratch, 0, b.size));
}

inline Line::const_iterator Line::begin() const noexcept { return {this, 0}; }
inline Line::const_iterator Line::end() const noexcept { return {this, size()}; }

}  // namespace quorbel
