// The program's vector code, in one place: a few primitives over 16 bytes or 4 code points at a
// time, with SSE2 where the processor has it, each beside the plain loop that gives the same
// answer. A build with QUORBEL_SIMD off compiles the plain loops alone, so that both are tested.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__) && !defined(QUORBEL_NO_SIMD)
#define QUORBEL_SSE2 1
#include <emmintrin.h>
#else
#define QUORBEL_SSE2 0
#endif

namespace quorbel::simd {

// Sixteen bytes loaded at once. A compare gives a mask with bit i set for byte i. Compares of
// order are of signed bytes, so those from 0x80 up lie below every ASCII byte.
class Bytes16 {
public:
    explicit Bytes16(const void* p) noexcept {
#if QUORBEL_SSE2
        v_ = _mm_loadu_si128(static_cast<const __m128i*>(p));
#else
        std::memcpy(b_, p, 16);
#endif
    }

#if QUORBEL_SSE2
    unsigned equal(char c) const noexcept { return mask(_mm_cmpeq_epi8(v_, _mm_set1_epi8(c))); }
    unsigned above(signed char c) const noexcept { return mask(_mm_cmpgt_epi8(v_, _mm_set1_epi8(c))); }
    unsigned below(signed char c) const noexcept { return mask(_mm_cmplt_epi8(v_, _mm_set1_epi8(c))); }
    unsigned high() const noexcept { return mask(v_); }

private:
    static unsigned mask(__m128i m) noexcept { return static_cast<unsigned>(_mm_movemask_epi8(m)); }
    __m128i v_;
#else
    unsigned equal(char c) const noexcept {
        return mask([&](signed char b) { return b == static_cast<signed char>(c); });
    }
    unsigned above(signed char c) const noexcept {
        return mask([&](signed char b) { return b > c; });
    }
    unsigned below(signed char c) const noexcept {
        return mask([&](signed char b) { return b < c; });
    }
    unsigned high() const noexcept {
        return mask([](signed char b) { return b < 0; });
    }

private:
    template <class P>
    unsigned mask(P p) const noexcept {
        unsigned m = 0;
        for (int i = 0; i < 16; ++i) m |= static_cast<unsigned>(p(b_[i])) << i;
        return m;
    }
    signed char b_[16];
#endif
};

// Four code points loaded at once; as Bytes16, with masks of four bits and signed compares.
class Codes4 {
public:
    explicit Codes4(const char32_t* p) noexcept {
#if QUORBEL_SSE2
        v_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
#else
        for (int i = 0; i < 4; ++i) c_[i] = static_cast<std::int32_t>(p[i]);
#endif
    }

#if QUORBEL_SSE2
    unsigned equal(char32_t c) const noexcept { return mask(_mm_cmpeq_epi32(v_, set(c))); }
    unsigned above(char32_t c) const noexcept { return mask(_mm_cmpgt_epi32(v_, set(c))); }
    unsigned below(char32_t c) const noexcept { return mask(_mm_cmplt_epi32(v_, set(c))); }
    // The four, each below U+0100, as four bytes in order.
    void put_bytes(char* out) const noexcept {
        const __m128i words = _mm_packs_epi32(v_, v_);
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(out, &bytes, 4);
    }

private:
    static __m128i set(char32_t c) noexcept { return _mm_set1_epi32(static_cast<int>(c)); }
    static unsigned mask(__m128i m) noexcept { return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(m))); }
    __m128i v_;
#else
    unsigned equal(char32_t c) const noexcept {
        return mask([&](std::int32_t v) { return v == static_cast<std::int32_t>(c); });
    }
    unsigned above(char32_t c) const noexcept {
        return mask([&](std::int32_t v) { return v > static_cast<std::int32_t>(c); });
    }
    unsigned below(char32_t c) const noexcept {
        return mask([&](std::int32_t v) { return v < static_cast<std::int32_t>(c); });
    }
    void put_bytes(char* out) const noexcept {
        for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(c_[i]);
    }

private:
    template <class P>
    unsigned mask(P p) const noexcept {
        unsigned m = 0;
        for (int i = 0; i < 4; ++i) m |= static_cast<unsigned>(p(c_[i])) << i;
        return m;
    }
    std::int32_t c_[4];
#endif
};

// Whether the n code points at p (a multiple of 8) all lie below `limit`, a power of two.
template <class C>
bool all_below(const C* p, std::size_t n, char32_t limit) noexcept {
#if QUORBEL_SSE2
    constexpr std::size_t lanes = 16 / sizeof(C);
    __m128i any = _mm_setzero_si128();
    for (std::size_t i = 0; i < n; i += lanes) any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    const __m128i beyond = sizeof(C) == 1   ? _mm_set1_epi8(static_cast<char>(~(limit - 1)))
                           : sizeof(C) == 2 ? _mm_set1_epi16(static_cast<short>(~(limit - 1)))
                                            : _mm_set1_epi32(static_cast<int>(~(limit - 1)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(any, beyond), _mm_setzero_si128())) == 0xFFFF;
#else
    char32_t any = 0;
    for (std::size_t i = 0; i < n; ++i) any |= static_cast<char32_t>(static_cast<std::make_unsigned_t<C>>(p[i]));
    return (any & ~(limit - 1)) == 0;
#endif
}

// Copies n code points from one width (one, two or four bytes a code point: unsigned char,
// char16_t, char32_t) to another that holds every one of them.
template <class From, class To>
void convert(const From* from, std::size_t n, To* to) noexcept {
    if constexpr (sizeof(From) == sizeof(To)) {
        if (n > 0) std::memcpy(to, from, n * sizeof(To));
        return;
    } else {
        std::size_t i = 0;
#if QUORBEL_SSE2
        const auto load = [&](std::size_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)); };
        const auto store = [&](std::size_t k, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), v); };
        const __m128i zero = _mm_setzero_si128();
        if constexpr (sizeof(From) == 1 && sizeof(To) == 4) {
            for (; i + 16 <= n; i += 16) {
                const __m128i b = load(i);
                const __m128i lo = _mm_unpacklo_epi8(b, zero), hi = _mm_unpackhi_epi8(b, zero);
                store(i, _mm_unpacklo_epi16(lo, zero));
                store(i + 4, _mm_unpackhi_epi16(lo, zero));
                store(i + 8, _mm_unpacklo_epi16(hi, zero));
                store(i + 12, _mm_unpackhi_epi16(hi, zero));
            }
        } else if constexpr (sizeof(From) == 2 && sizeof(To) == 4) {
            for (; i + 8 <= n; i += 8) {
                const __m128i h = load(i);
                store(i, _mm_unpacklo_epi16(h, zero));
                store(i + 4, _mm_unpackhi_epi16(h, zero));
            }
        } else if constexpr (sizeof(From) == 1) {
            for (; i + 16 <= n; i += 16) {
                const __m128i b = load(i);
                store(i, _mm_unpacklo_epi8(b, zero));
                store(i + 8, _mm_unpackhi_epi8(b, zero));
            }
        } else if constexpr (sizeof(From) == 2) {
            // Every value fits one byte, so the saturating pack changes none.
            for (; i + 16 <= n; i += 16) store(i, _mm_packus_epi16(load(i), load(i + 8)));
            if (i + 8 <= n) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(load(i), zero));
                i += 8;
            }
        } else if constexpr (sizeof(To) == 1) {
            for (; i + 16 <= n; i += 16) {
                const __m128i lo = _mm_packs_epi32(load(i), load(i + 4)), hi = _mm_packs_epi32(load(i + 8), load(i + 12));
                store(i, _mm_packus_epi16(lo, hi));
            }
            if (i + 8 <= n) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(_mm_packs_epi32(load(i), load(i + 4)), zero));
                i += 8;
            }
        } else {
            // Four bytes to two: the signed pack keeps values below U+10000 once they are moved
            // into its range, and moved back after.
            const __m128i half = _mm_set1_epi32(0x8000), back = _mm_set1_epi16(static_cast<short>(0x8000));
            for (; i + 8 <= n; i += 8) {
                const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(load(i), half), _mm_sub_epi32(load(i + 4), half));
                store(i, _mm_add_epi16(packed, back));
            }
        }
#endif
        for (; i < n; ++i) to[i] = static_cast<To>(from[i]);
    }
}

// The narrowest width, in bytes a code point, that holds each of the n code points at p: one
// below U+0100, two below U+10000 but for surrogates (which would read as half a pair), else
// four. Told a stretch at a time, so that text that needs four is told early.
inline unsigned code_width(const char32_t* p, std::size_t n) noexcept {
    std::size_t i = 0;
    char32_t any = 0;
    bool surrogate = false;
#if QUORBEL_SSE2
    if (n >= 16) {
        const __m128i beyond = _mm_set1_epi32(~0xFFFF), zero = _mm_setzero_si128();
        const __m128i surrogate_low = _mm_set1_epi32(0xD800 - 1), surrogate_high = _mm_set1_epi32(0xDFFF + 1);
        __m128i all = zero, surrogates = zero;
        while (i + 4 <= n) {
            for (const std::size_t stop = n - n % 4 < i + 64 ? n - n % 4 : i + 64; i < stop; i += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                all = _mm_or_si128(all, v);
                // Code points lie below 2^31, so the signed compares order them right.
                surrogates = _mm_or_si128(surrogates, _mm_and_si128(_mm_cmpgt_epi32(v, surrogate_low), _mm_cmplt_epi32(v, surrogate_high)));
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, beyond), zero)) != 0xFFFF || _mm_movemask_epi8(surrogates) != 0)
                return 4;
        }
        alignas(16) char32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), all);
        any = lanes[0] | lanes[1] | lanes[2] | lanes[3];
    }
#endif
    for (; i < n; ++i) {
        any |= p[i];
        surrogate = surrogate || (p[i] >= 0xD800 && p[i] <= 0xDFFF);
    }
    if (any < 0x100) return 1;
    return any < 0x10000 && !surrogate ? 2 : 4;
}

}  // namespace quorbel::simd
