#include "select/occurrences.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

}  // namespace quorbel
