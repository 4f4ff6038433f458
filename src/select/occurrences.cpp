#include "select/occurrences.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace quorbel {

namespace {

constexpr std::size_t npos = std::u32string_view::npos;

// Candidates are tested sixteen bytes of columns at a time against the term's first and last
// characters, which rules out nearly every column of prose at once; only the few columns left
// are compared in full. Text of four, two and one bytes a code point (as a line stores its
// blocks) takes the same road with lanes of its own width.
template <class T>
struct Lanes;
template <>
struct Lanes<char32_t> {
    using type = std::int32_t __attribute__((vector_size(16)));
    using lane = std::int32_t;
};
template <>
struct Lanes<char16_t> {
    using type = std::uint16_t __attribute__((vector_size(16)));
    using lane = std::uint16_t;
};
template <>
struct Lanes<unsigned char> {
    using type = std::uint8_t __attribute__((vector_size(16)));
    using lane = std::uint8_t;
};
template <class T>
using Vec = typename Lanes<T>::type;
template <class T>
constexpr std::size_t LANES = sizeof(Vec<T>) / sizeof(T);
template <class T>
constexpr std::size_t BLOCK = 2 * LANES<T>;

template <class T>
[[gnu::always_inline]] inline Vec<T> load(const T* p) {
    Vec<T> v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
Vec<T> splat(T c) {
    return Vec<T>{} + static_cast<typename Lanes<T>::lane>(c);
}

// Whether some column of [i, i + BLOCK) may start an occurrence.
template <class T>
[[gnu::always_inline]] inline bool block_may_match(const T* p, std::size_t i, std::size_t last_offset, Vec<T> first, Vec<T> last) {
    constexpr std::size_t L = LANES<T>;
    const auto hit = ((load(p + i) == first) & (load(p + i + last_offset) == last)) |
                     ((load(p + i + L) == first) & (load(p + i + L + last_offset) == last));
    std::uint64_t halves[2];
    static_assert(sizeof hit == sizeof halves);
    std::memcpy(halves, &hit, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

template <class T>
[[gnu::always_inline]] inline bool matches_at(const T* p, std::size_t i, const T* term, std::size_t m) {
    return std::memcmp(p + i, term, m * sizeof(T)) == 0;
}

// find and rfind of term[0, m) in p[0, n), for a term of at least one code point.
template <class T>
std::size_t find_in(const T* p, std::size_t n, const T* term, std::size_t m, std::size_t from) {
    constexpr std::size_t B = BLOCK<T>;
    if (from > n || n - from < m) return npos;
    const Vec<T> first = splat(term[0]), last = splat(term[m - 1]);
    const std::size_t end = n - m + 1;  // columns that can start an occurrence
    std::size_t i = from;
    for (; i + B <= end; i += B) {
        if (!block_may_match(p, i, m - 1, first, last)) continue;
        for (std::size_t k = i; k < i + B; ++k)
            if (matches_at(p, k, term, m)) return k;
    }
    for (; i < end; ++i)
        if (matches_at(p, i, term, m)) return i;
    return npos;
}

template <class T>
std::size_t rfind_in(const T* p, std::size_t n, const T* term, std::size_t m, std::size_t at_most) {
    constexpr std::size_t B = BLOCK<T>;
    if (n < m) return npos;
    const Vec<T> first = splat(term[0]), last = splat(term[m - 1]);
    std::size_t end = std::min(at_most, n - m) + 1;  // columns [0, end) are left to test
    for (; end >= B; end -= B) {
        if (!block_may_match(p, end - B, m - 1, first, last)) continue;
        for (std::size_t k = end; k-- > end - B;)
            if (matches_at(p, k, term, m)) return k;
    }
    while (end-- > 0)
        if (matches_at(p, end, term, m)) return end;
    return npos;
}

// The term's code points in one of the narrow widths, when all fit it (a term with a wider
// code point never lies whole in a piece of that width).
template <class T>
class NarrowTerm {
public:
    NarrowTerm(std::u32string_view term, char32_t below) {
        fits_ = std::all_of(term.begin(), term.end(), [&](char32_t c) { return c < below; });
        if (!fits_) return;
        if (term.size() > small_.size()) large_.resize(term.size());
        T* out = term.size() > small_.size() ? large_.data() : small_.data();
        for (const char32_t c : term) *out++ = static_cast<T>(c);
        large_used_ = term.size() > small_.size();
    }
    bool fits() const { return fits_; }
    const T* data() const { return large_used_ ? large_.data() : small_.data(); }

private:
    bool fits_ = false;
    bool large_used_ = false;
    std::array<T, 64> small_;
    std::vector<T> large_;
};

// A term as every width searches it.
class Term {
public:
    explicit Term(std::u32string_view term) : wide_(term), bytes_(term, 0x100), halves_(term, 0x10000) {}
    std::size_t size() const { return wide_.size(); }
    std::u32string_view wide() const { return wide_; }
    const NarrowTerm<unsigned char>& bytes() const { return bytes_; }
    const NarrowTerm<char16_t>& halves() const { return halves_; }

private:
    std::u32string_view wide_;
    NarrowTerm<unsigned char> bytes_;
    NarrowTerm<char16_t> halves_;
};

// One stored piece of a line, in its own width, and where it starts in the line.
struct Piece {
    std::size_t offset = 0;
    std::size_t size = 0;
    const unsigned char* bytes = nullptr;  // when stored one byte a code point
    const char16_t* halves = nullptr;      // when stored two
    const char32_t* wide = nullptr;        // else

    std::size_t find(const Term& t, std::size_t from = 0) const {
        if (bytes) return t.bytes().fits() ? find_in(bytes, size, t.bytes().data(), t.size(), from) : npos;
        if (halves) return t.halves().fits() ? find_in(halves, size, t.halves().data(), t.size(), from) : npos;
        return find_in(wide, size, t.wide().data(), t.size(), from);
    }
    std::size_t rfind(const Term& t, std::size_t at_most) const {
        if (bytes) return t.bytes().fits() ? rfind_in(bytes, size, t.bytes().data(), t.size(), at_most) : npos;
        if (halves) return t.halves().fits() ? rfind_in(halves, size, t.halves().data(), t.size(), at_most) : npos;
        return rfind_in(wide, size, t.wide().data(), t.size(), at_most);
    }
    // Appends code points [from, size) to out.
    void append_to(std::u32string& out, std::size_t from) const {
        if (bytes) out.append(bytes + from, bytes + size);
        else if (halves) out.append(halves + from, halves + size);
        else out.append(wide + from, size - from);
    }
};

template <class View>
Piece piece_of(std::size_t offset, View p) {
    Piece piece{offset, p.size()};
    if constexpr (std::is_same_v<View, std::string_view>)
        piece.bytes = reinterpret_cast<const unsigned char*>(p.data());
    else if constexpr (std::is_same_v<View, std::u16string_view>)
        piece.halves = p.data();
    else
        piece.wide = p.data();
    return piece;
}

// The stored pieces of a line from `from` on, with their offsets.
std::vector<Piece> pieces_of(const Line& line, std::size_t from) {
    std::vector<Piece> out;
    line.for_each_stored_piece(from, npos, [&](auto p) {
        out.push_back(piece_of(from, p));
        from += p.size();
    });
    return out;
}

// The part from `from` on of a line stored in one piece.
Piece flat_piece(const Line& line, std::size_t from) {
    Piece out{from, 0};
    line.for_each_stored_piece(from, npos, [&](auto p) { out = piece_of(from, p); });
    return out;
}

// The code points around the end of piece i: the last m - 1 of it (or all of it) and the
// first m - 1 after it, where the occurrences that cross into the next piece lie. Returns how
// many of them belong to piece i.
std::size_t seam(const Line& line, const Piece& piece, std::size_t m, std::u32string& out) {
    const std::size_t tail = std::min(m - 1, piece.size);
    out.clear();
    piece.append_to(out, piece.size - tail);
    line.for_each_piece(piece.offset + piece.size, m - 1, [&](std::u32string_view p) { out.append(p); });
    return tail;
}

}  // namespace

std::size_t next_occurrence(std::u32string_view line, std::u32string_view term, std::size_t from) {
    const std::size_t m = term.size(), n = line.size();
    if (m == 0) return from <= n ? from : npos;
    return find_in(line.data(), n, term.data(), m, from);
}

std::size_t prev_occurrence(std::u32string_view line, std::u32string_view term, std::size_t at_most) {
    const std::size_t m = term.size(), n = line.size();
    if (m == 0) return std::min(at_most, n);
    return rfind_in(line.data(), n, term.data(), m, at_most);
}

// Chunks are longer than any term searched in place, so an occurrence lies in one piece or
// across one seam; a term longer than that is searched in a copy of the line.
std::size_t next_occurrence(const Line& line, std::u32string_view term, std::size_t from) {
    const std::size_t m = term.size(), n = line.size();
    if (m == 0) return from <= n ? from : npos;
    if (from > n || n - from < m) return npos;
    const Term t(term);
    if (line.piece_count() <= 1) {
        const std::size_t k = flat_piece(line, from).find(t);
        return k == npos ? npos : from + k;
    }
    std::u32string buffer;
    if (m > Line::CHUNK_MIN) return next_occurrence(line.contiguous(buffer), term, from);
    for (const Piece& p : pieces_of(line, from)) {
        if (const std::size_t k = p.find(t); k != npos) return p.offset + k;
        if (m == 1 || p.offset + p.size == n) continue;
        const std::size_t tail = seam(line, p, m, buffer);
        if (const std::size_t k = next_occurrence(buffer, term); k < tail) return p.offset + p.size - tail + k;
    }
    return npos;
}

std::size_t prev_occurrence(const Line& line, std::u32string_view term, std::size_t at_most) {
    const std::size_t m = term.size(), n = line.size();
    if (m == 0) return std::min(at_most, n);
    if (n < m) return npos;
    const Term t(term);
    if (line.piece_count() <= 1) return flat_piece(line, 0).rfind(t, at_most);
    std::u32string buffer;
    if (m > Line::CHUNK_MIN) return prev_occurrence(line.contiguous(buffer), term, at_most);
    const std::size_t limit = std::min(at_most, n - m);  // the last column that may start one
    const std::vector<Piece> pieces = pieces_of(line, 0);
    for (auto p = pieces.rbegin(); p != pieces.rend(); ++p) {
        if (p->offset > limit) continue;
        const std::size_t end = p->offset + p->size;
        if (m > 1 && end < n) {
            const std::size_t tail = seam(line, *p, m, buffer);
            const std::size_t first = end - tail;  // the column of buffer[0]
            if (limit >= first) {
                const std::size_t k = prev_occurrence(buffer, term, std::min(tail - 1, limit - first));
                if (k != npos) return first + k;
            }
        }
        if (const std::size_t k = p->rfind(t, limit - p->offset); k != npos) return p->offset + k;
    }
    return npos;
}

}  // namespace quorbel
