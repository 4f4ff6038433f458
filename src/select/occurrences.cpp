#include "select/occurrences.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quorbel {

namespace {

constexpr std::size_t npos = std::u32string_view::npos;

// Candidates are tested eight columns at a time against the term's first and last characters,
// which rules out nearly every column of prose at once; only the few columns left are compared
// in full.
using Lanes = std::int32_t __attribute__((vector_size(16)));
constexpr std::size_t LANES = sizeof(Lanes) / sizeof(char32_t);
constexpr std::size_t BLOCK = 2 * LANES;

[[gnu::always_inline]] inline Lanes load(const char32_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

Lanes splat(char32_t c) { return Lanes{} + static_cast<std::int32_t>(c); }

// Whether some column of [i, i + BLOCK) may start an occurrence.
[[gnu::always_inline]] inline bool block_may_match(const char32_t* p, std::size_t i, std::size_t last_offset, Lanes first, Lanes last) {
    const Lanes hit = ((load(p + i) == first) & (load(p + i + last_offset) == last)) |
                      ((load(p + i + LANES) == first) & (load(p + i + LANES + last_offset) == last));
    std::uint64_t halves[2];
    std::memcpy(halves, &hit, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

[[gnu::always_inline]] inline bool matches_at(const char32_t* p, std::size_t i, std::u32string_view term) {
    return std::u32string_view(p + i, term.size()) == term;
}

}  // namespace

std::size_t next_occurrence(std::u32string_view line, std::u32string_view term, std::size_t from) {
    const std::size_t m = term.size(), n = line.size();
    if (m == 0) return from <= n ? from : npos;
    if (from > n || n - from < m) return npos;
    const char32_t* p = line.data();
    const Lanes first = splat(term.front()), last = splat(term.back());
    const std::size_t end = n - m + 1;  // columns that can start an occurrence
    std::size_t i = from;
    for (; i + BLOCK <= end; i += BLOCK) {
        if (!block_may_match(p, i, m - 1, first, last)) continue;
        for (std::size_t k = i; k < i + BLOCK; ++k)
            if (matches_at(p, k, term)) return k;
    }
    for (; i < end; ++i)
        if (matches_at(p, i, term)) return i;
    return npos;
}

std::size_t prev_occurrence(std::u32string_view line, std::u32string_view term, std::size_t at_most) {
    const std::size_t m = term.size(), n = line.size();
    if (m == 0) return std::min(at_most, n);
    if (n < m) return npos;
    const char32_t* p = line.data();
    const Lanes first = splat(term.front()), last = splat(term.back());
    std::size_t end = std::min(at_most, n - m) + 1;  // columns [0, end) are left to test
    for (; end >= BLOCK; end -= BLOCK) {
        if (!block_may_match(p, end - BLOCK, m - 1, first, last)) continue;
        for (std::size_t k = end; k-- > end - BLOCK;)
            if (matches_at(p, k, term)) return k;
    }
    while (end-- > 0)
        if (matches_at(p, end, term)) return end;
    return npos;
}

namespace {

struct Piece {
    std::size_t offset;
    std::u32string_view text;
};

// The stored pieces of a line from `from` on, with their offsets.
std::vector<Piece> pieces_of(const Line& line, std::size_t from) {
    std::vector<Piece> out;
    line.for_each_piece(from, npos, [&](std::u32string_view p) {
        out.push_back({from, p});
        from += p.size();
    });
    return out;
}

// The code points around the end of piece i: the last m - 1 of it (or all of it) and the
// first m - 1 after it, where the occurrences that cross into the next piece lie. Returns how
// many of them belong to piece i.
std::size_t seam(const Line& line, const Piece& piece, std::size_t m, std::u32string& out) {
    const std::size_t tail = std::min(m - 1, piece.text.size());
    out.assign(piece.text.substr(piece.text.size() - tail));
    line.for_each_piece(piece.offset + piece.text.size(), m - 1, [&](std::u32string_view p) { out.append(p); });
    return tail;
}

}  // namespace

// Chunks are longer than any term searched in place, so an occurrence lies in one piece or
// across one seam; a term longer than that is searched in a copy of the line.
std::size_t next_occurrence(const Line& line, std::u32string_view term, std::size_t from) {
    const std::size_t m = term.size(), n = line.size();
    std::u32string buffer;
    if (line.piece_count() <= 1 || m > Line::CHUNK_MIN) return next_occurrence(line.contiguous(buffer), term, from);
    if (m == 0) return from <= n ? from : npos;
    if (from > n || n - from < m) return npos;
    for (const Piece& p : pieces_of(line, from)) {
        if (const std::size_t k = next_occurrence(p.text, term); k != npos) return p.offset + k;
        if (m == 1) continue;
        const std::size_t tail = seam(line, p, m, buffer);
        if (const std::size_t k = next_occurrence(buffer, term); k < tail) return p.offset + p.text.size() - tail + k;
    }
    return npos;
}

std::size_t prev_occurrence(const Line& line, std::u32string_view term, std::size_t at_most) {
    const std::size_t m = term.size(), n = line.size();
    std::u32string buffer;
    if (line.piece_count() <= 1 || m > Line::CHUNK_MIN) return prev_occurrence(line.contiguous(buffer), term, at_most);
    if (m == 0) return std::min(at_most, n);
    if (n < m) return npos;
    const std::size_t limit = std::min(at_most, n - m);  // the last column that may start one
    const std::vector<Piece> pieces = pieces_of(line, 0);
    for (auto p = pieces.rbegin(); p != pieces.rend(); ++p) {
        if (p->offset > limit) continue;
        const std::size_t end = p->offset + p->text.size();
        if (m > 1 && end < n) {
            const std::size_t tail = seam(line, *p, m, buffer);
            const std::size_t first = end - tail;  // the column of buffer[0]
            if (limit >= first) {
                const std::size_t k = prev_occurrence(buffer, term, std::min(tail - 1, limit - first));
                if (k != npos) return first + k;
            }
        }
        if (const std::size_t k = prev_occurrence(p->text, term, limit - p->offset); k != npos) return p->offset + k;
    }
    return npos;
}

}  // namespace quorbel
