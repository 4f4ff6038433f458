#include "document/line.hpp"

#include "core/simd.hpp"
#include "core/utf8.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QUORBEL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QUORBEL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define QUORBEL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QUORBEL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif
#endif
#ifndef QUORBEL_POISON
#define QUORBEL_POISON(p, n) ((void)(p), (void)(n))
#define QUORBEL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace quorbel {

namespace {

// Short lines, the bulk of a document of many lines, are cut from slabs in steps of 8 bytes
// instead of coming from malloc, whose header and 16-byte steps would make a line of four
// characters cost half as much again. A freed block waits on its size's list for the next
// line of that size; slabs are kept for the life of the program.
class SmallBlocks {
public:
    static constexpr std::size_t STEP = 8;
    static constexpr std::size_t LARGEST = 128;
    static_assert(storage_sizes::SLAB >= LARGEST);

    static bool fits(std::size_t bytes) { return bytes <= LARGEST; }

    void* take(std::size_t bytes) {
        const std::size_t k = size_class(bytes);
        if (Free* f = free_[k]) {
            QUORBEL_UNPOISON(f, k * STEP);
            free_[k] = f->next;
            return f;
        }
        const std::size_t size = k * STEP;
        if (left_ < size) {
            next_ = static_cast<std::byte*>(::operator new(SLAB));
            slabs_.push_back(next_);
            left_ = SLAB;
            QUORBEL_POISON(next_, SLAB);
        }
        void* p = next_;
        next_ += size;
        left_ -= size;
        QUORBEL_UNPOISON(p, size);
        return p;
    }

    void give(void* p, std::size_t bytes) {
        const std::size_t k = size_class(bytes);
        auto* f = static_cast<Free*>(p);
        f->next = free_[k];
        free_[k] = f;
        QUORBEL_POISON(p, k * STEP);
    }

private:
    static constexpr std::size_t SLAB = storage_sizes::SLAB;
    struct Free {
        Free* next;
    };
    static std::size_t size_class(std::size_t bytes) { return (bytes + STEP - 1) / STEP; }

    std::array<Free*, LARGEST / STEP + 1> free_{};
    std::vector<void*> slabs_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
};

// Never destroyed: a line held in a static outlives any other static.
SmallBlocks& small_blocks() {
    static SmallBlocks* const blocks = new SmallBlocks;
    return *blocks;
}

// The longest line a block header can count: its top two bits mark the narrow widths.
constexpr std::size_t LONGEST = std::numeric_limits<std::uint32_t>::max() >> 2;

inline char32_t code(char c) { return static_cast<unsigned char>(c); }
inline char32_t code(unsigned char c) { return c; }
inline char32_t code(char16_t c) { return c; }
inline char32_t code(char32_t c) { return c; }

// The narrowest width, in bytes a code point, that holds every code point of text.
unsigned width_of(std::u32string_view text) { return simd::code_width(text.data(), text.size()); }
unsigned width_of(std::u16string_view text) {
    char16_t any = 0;
    for (const char16_t c : text) any |= c;
    return any < 0x100 ? 1 : 2;
}
unsigned width_of(std::string_view) { return 1; }

// The typed code points of a stored piece.
const unsigned char* codes_of(std::string_view piece) { return reinterpret_cast<const unsigned char*>(piece.data()); }
const char16_t* codes_of(std::u16string_view piece) { return piece.data(); }
const char32_t* codes_of(std::u32string_view piece) { return piece.data(); }

// Writes a piece's code points at out, in the width out points at, which holds them all, and
// returns the end of what it wrote.
template <class Out, class View>
Out* put(Out* out, View piece) {
    simd::convert(codes_of(piece), piece.size(), out);
    return out + piece.size();
}

template <class View>
void append(std::u32string& s, View piece) {
    const std::size_t at = s.size();
    s.resize(at + piece.size());
    put(s.data() + at, piece);
}

// The narrowest width that holds [pos, pos + n) of a line.
unsigned width_of(const Line& line, std::size_t pos, std::size_t n) {
    unsigned width = 1;
    line.for_each_stored_piece(pos, n, [&](auto piece) {
        width = std::max(width, width_of(piece));
        return width < 4;
    });
    return width;
}

// The length of the common start of a[0, m) and b[0, m).
template <class A, class B>
std::size_t common_start(const A* a, const B* b, std::size_t m) {
    if constexpr (std::is_same_v<A, B>) {
        return static_cast<std::size_t>(std::mismatch(a, a + m, b).first - a);
    } else {
        std::size_t i = 0;
        while (i < m && code(a[i]) == code(b[i])) ++i;
        return i;
    }
}

// The length of the common end of the m code points before ea and those before eb.
template <class A, class B>
std::size_t common_end(const A* ea, const B* eb, std::size_t m) {
    std::size_t i = 0;
    while (i < m && code(ea[-1 - static_cast<std::ptrdiff_t>(i)]) == code(eb[-1 - static_cast<std::ptrdiff_t>(i)])) ++i;
    return i;
}

}  // namespace

template <class Fill>
Line::Rep* Line::new_flat(std::size_t size, unsigned width, Fill&& fill) {
    QUORBEL_CHECK(size >= 1 && size <= MAX_FLAT, "a flat block holds 1..MAX_FLAT code points");
    QUORBEL_CHECK(width == 1 || width == 2 || width == 4, "a block is one, two or four bytes a code point");
    const std::size_t bytes = sizeof(Line::Rep) + size * width;
    void* block = SmallBlocks::fits(bytes) ? small_blocks().take(bytes) : ::operator new(bytes);
    Line::Rep* const rep = ::new (block) Line::Rep{1, static_cast<std::uint32_t>(size) | width_flag(width)};
    if (width == 1)
        fill(reinterpret_cast<unsigned char*>(rep + 1));
    else if (width == 2)
        fill(reinterpret_cast<char16_t*>(rep + 1));
    else
        fill(reinterpret_cast<char32_t*>(rep + 1));
    return rep;
}

// Gathers a new long line from whole chunks of other lines, shared, and loose text, copied.
// Every chunk it makes or keeps holds CHUNK_MIN..CHUNK_MAX code points: loose text too short
// for a chunk of its own is merged with a neighbouring chunk, so many small edits never leave
// a line of many small chunks.
class Line::Builder {
public:
    void add(const Line& line, std::size_t pos, std::size_t n) {
        const auto text = [&](auto piece) { add_text(piece); };
        if (!line.chunked()) {
            if (pos == 0 && n >= line.size() && line.size() >= CHUNK_MIN)
                add_chunk(line);
            else
                line.for_each_stored_piece(pos, n, text);
            return;
        }
        const std::size_t len = line.size();
        if (pos >= len) return;
        const std::size_t stop = n >= len - pos ? len : pos + n;
        for (const Entry* e = line.chunks() + line.chunk_of(pos); pos < stop; ++e) {
            const std::size_t start = e->end - e->chunk.size();
            const std::size_t to = std::min(e->end, stop);
            if (pos == start && to == e->end)
                add_chunk(e->chunk);
            else
                e->chunk.for_each_stored_piece(pos - start, to - pos, text);
            pos = to;
        }
    }

    template <class View>
    void add_text(View text) {
        size_ += text.size();
        while (!text.empty()) {
            if (pending_.empty() && text.size() >= CHUNK_MAX) {
                chunks_.push_back(flat(text.substr(0, CHUNK_MAX)));
                text.remove_prefix(CHUNK_MAX);
                continue;
            }
            const std::size_t take = std::min(text.size(), CHUNK_MAX - pending_.size());
            append(pending_, text.substr(0, take));
            text.remove_prefix(take);
            if (pending_.size() == CHUNK_MAX && !text.empty()) {
                chunks_.push_back(flat(std::u32string_view(pending_)));
                pending_.clear();
            }
        }
    }

    Line finish() {
        if (!pending_.empty()) {
            if (pending_.size() >= CHUNK_MIN || chunks_.empty()) {
                chunks_.push_back(flat(std::u32string_view(pending_)));
            } else {
                std::u32string merged = chunks_.back().copy();
                chunks_.pop_back();
                merged += pending_;
                add_even(merged);
            }
            pending_.clear();
        }
        if (chunks_.empty()) return Line();
        if (chunks_.size() == 1) return std::move(chunks_.front());
        if (size_ <= MAX_FLAT) {
            unsigned width = 1;
            for (const Line& c : chunks_) width = std::max(width, c.flat_block().width);
            return Line(Handle(new_flat(size_, width, [&](auto* out) {
                for (const Line& c : chunks_) c.for_each_stored_piece(0, c.size(), [&](auto piece) { out = put(out, piece); });
            })));
        }
        if (size_ > LONGEST) throw std::length_error("line too long");
        void* block = ::operator new(sizeof(ChunkedRep) + chunks_.size() * sizeof(Entry));
        auto* const rep = ::new (block) ChunkedRep{{1, static_cast<std::uint32_t>(size_)}, static_cast<std::uint32_t>(chunks_.size())};
        std::size_t end = 0;
        Entry* e = rep->entries();
        for (Line& c : chunks_) {
            end += c.size();
            ::new (e++) Entry{std::move(c), end};
        }
        return Line(Handle(&rep->head));
    }

    // A flat line of 1..MAX_FLAT code points, in the narrowest width that holds them.
    template <class View>
    static Line flat(View text) {
        return Line(Handle(new_flat(text.size(), width_of(text), [&](auto* out) { put(out, text); })));
    }

private:
    void add_chunk(const Line& chunk) {
        if (pending_.empty()) {
            chunks_.push_back(chunk);
        } else if (pending_.size() >= CHUNK_MIN) {
            chunks_.push_back(flat(std::u32string_view(pending_)));
            chunks_.push_back(chunk);
        } else {
            chunk.for_each_stored_piece(0, chunk.size(), [&](auto piece) { append(pending_, piece); });
            add_even(pending_);
        }
        pending_.clear();
        size_ += chunk.size();
    }

    // Text of CHUNK_MIN code points or more as the fewest chunks of nearly equal size.
    void add_even(std::u32string_view text) {
        const std::size_t k = (text.size() + CHUNK_MAX - 1) / CHUNK_MAX;
        for (std::size_t i = 0, from = 0; i < k; ++i) {
            const std::size_t to = text.size() * (i + 1) / k;
            chunks_.push_back(flat(text.substr(from, to - from)));
            from = to;
        }
    }

    std::vector<Line> chunks_;
    std::u32string pending_;
    std::size_t size_ = 0;
};

Line::Line(std::u32string_view text) {
    if (text.empty()) return;
    if (text.size() > LONGEST) throw std::length_error("line too long");
    if (text.size() <= MAX_FLAT) {
        rep_ = Handle(new_flat(text.size(), width_of(text), [&](auto* out) { put(out, text); }));
        return;
    }
    Builder b;
    b.add_text(text);
    *this = b.finish();
}

Line Line::from_latin1(std::string_view latin1) {
    if (latin1.empty()) return Line();
    if (latin1.size() > LONGEST) throw std::length_error("line too long");
    if (latin1.size() <= MAX_FLAT) return Builder::flat(latin1);
    Builder b;
    b.add_text(latin1);
    return b.finish();
}

Line Line::from_ucs2(std::u16string_view ucs2) {
    if (ucs2.empty()) return Line();
    if (ucs2.size() > LONGEST) throw std::length_error("line too long");
    if (ucs2.size() <= MAX_FLAT) return Builder::flat(ucs2);
    Builder b;
    b.add_text(ucs2);
    return b.finish();
}

void Line::release(Rep* rep) noexcept {
    const std::size_t size = rep->size & SIZE_BITS;
    if (size > MAX_FLAT) {
        auto* const c = reinterpret_cast<ChunkedRep*>(rep);
        for (Entry *e = c->entries(), *last = e + c->count; e != last; ++e) e->~Entry();
        ::operator delete(c);
        return;
    }
    const std::size_t bytes = sizeof(Rep) + size * width_of_flags(rep->size);
    if (SmallBlocks::fits(bytes))
        small_blocks().give(rep, bytes);
    else
        ::operator delete(rep);
}

std::u32string Line::copy(std::size_t pos, std::size_t n) const {
    std::u32string out;
    if (pos >= size()) return out;
    out.resize(std::min(n, size() - pos));
    copy_into(out.data(), pos, n);
    return out;
}

std::u32string_view Line::contiguous(std::u32string& buffer) const {
    if (!chunked()) {
        const Block b = flat_block();
        if (b.width == 4) return {static_cast<const char32_t*>(b.data), b.size};
    }
    buffer.resize(size());
    copy_into(buffer.data(), 0, size());
    return buffer;
}

bool Line::starts_with(std::u32string_view prefix) const {
    if (prefix.size() > size()) return false;
    bool equal = true;
    for_each_stored_piece(0, prefix.size(), [&](auto piece) {
        equal = common_start(piece.data(), prefix.data(), piece.size()) == piece.size();
        prefix.remove_prefix(piece.size());
        return equal;
    });
    return equal;
}

Line Line::replaced(std::size_t pos, std::size_t n, std::u32string_view text) const {
    const std::size_t len = size();
    pos = std::min(pos, len);
    n = std::min(n, len - pos);
    if (n == 0 && text.empty()) return *this;
    const std::size_t total = len - n + text.size();
    if (total > LONGEST) throw std::length_error("line too long");
    if (total == 0) return Line();
    if (total <= MAX_FLAT) {
        unsigned width = width_of(text);
        if (width < 4) width = std::max({width, width_of(*this, 0, pos), width_of(*this, pos + n, len)});
        return Line(Handle(new_flat(total, width, [&](auto* out) {
            const auto keep = [&](auto piece) { out = put(out, piece); };
            for_each_stored_piece(0, pos, keep);
            out = put(out, text);
            for_each_stored_piece(pos + n, len, keep);
        })));
    }
    Builder b;
    b.add(*this, 0, pos);
    b.add_text(text);
    b.add(*this, pos + n, len);
    return b.finish();
}

Line Line::slice(std::size_t pos, std::size_t n) const {
    const std::size_t len = size();
    if (pos >= len || n == 0) return Line();
    n = std::min(n, len - pos);
    if (n == len) return *this;
    if (n <= MAX_FLAT)
        return Line(Handle(new_flat(n, width_of(*this, pos, n), [&](auto* out) {
            for_each_stored_piece(pos, n, [&](auto piece) { out = put(out, piece); });
        })));
    Builder b;
    b.add(*this, pos, n);
    return b.finish();
}

Line concat(const Line& a, const Line& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const std::size_t total = a.size() + b.size();
    if (total > LONGEST) throw std::length_error("line too long");
    if (total <= Line::MAX_FLAT) {
        // Both are flat blocks, each in the narrowest width that holds it.
        const unsigned width = std::max(a.flat_block().width, b.flat_block().width);
        return Line(Line::Handle(Line::new_flat(total, width, [&](auto* out) {
            const auto keep = [&](auto piece) { out = put(out, piece); };
            a.for_each_stored_piece(0, a.size(), keep);
            b.for_each_stored_piece(0, b.size(), keep);
        })));
    }
    Line::Builder builder;
    builder.add(a, 0, a.size());
    builder.add(b, 0, b.size());
    return builder.finish();
}

// Steps through a line's blocks in order, from the block around a given offset, without a
// search per step.
class Line::Blocks {
public:
    Blocks(const Line& line, std::size_t at) : line_(line), k_(line.chunked() ? line.chunk_of(at) : 0) {}
    Block block() const noexcept { return line_.chunked() ? line_.chunks()[k_].chunk.flat_block() : line_.flat_block(); }
    std::size_t start() const noexcept { return line_.chunked() ? line_.chunks()[k_].end - line_.chunks()[k_].chunk.size() : 0; }
    void next() noexcept { ++k_; }
    void prev() noexcept { --k_; }

private:
    const Line& line_;
    std::size_t k_;
};

std::size_t common_prefix(const Line& a, const Line& b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n == 0) return 0;
    std::size_t p = 0;
    // The chunks that two long lines share at their start, as a line and its edit do, are
    // passed over at a compare of their handles each.
    if (a.chunked() && b.chunked()) {
        const Line::Entry* const ea = a.chunks();
        const Line::Entry* const eb = b.chunks();
        const std::size_t last = std::min(a.chunked_rep()->count, b.chunked_rep()->count) - 1;
        std::size_t k = 0;
        while (k < last && ea[k].chunk.same(eb[k].chunk)) ++k;
        p = k == 0 ? 0 : std::min(n, ea[k - 1].end);
        if (p == n) return p;
    }
    Line::Blocks ba(a, p), bb(b, p);
    while (true) {
        const Line::Block ta = ba.block(), tb = bb.block();
        const std::size_t oa = p - ba.start(), ob = p - bb.start();
        const std::size_t m = std::min({ta.size - oa, tb.size - ob, n - p});
        if (ta.data != tb.data || oa != ob) {
            const std::size_t same = ta.visit([&](auto* pa) {
                return tb.visit([&](auto* pb) { return common_start(pa + oa, pb + ob, m); });
            });
            if (same < m) return p + same;
        }
        p += m;
        if (p == n) return p;
        if (oa + m == ta.size) ba.next();
        if (ob + m == tb.size) bb.next();
    }
}

std::size_t common_suffix(const Line& a, const Line& b, std::size_t limit) {
    const std::size_t n = std::min({limit, a.size(), b.size()});
    if (n == 0) return 0;
    std::size_t s = 0;
    // As in common_prefix, for the chunks two long lines share at their end.
    if (a.chunked() && b.chunked()) {
        const Line::Entry* const ea = a.chunks();
        const Line::Entry* const eb = b.chunks();
        std::size_t ka = a.chunked_rep()->count, kb = b.chunked_rep()->count;
        while (ka > 1 && kb > 1 && ea[ka - 1].chunk.same(eb[kb - 1].chunk)) {
            --ka;
            --kb;
        }
        s = std::min(n, a.size() - ea[ka - 1].end);
        if (s == n) return s;
    }
    Line::Blocks ba(a, a.size() - 1 - s), bb(b, b.size() - 1 - s);
    while (true) {
        // The code points of each block before the suffix found so far.
        const std::size_t la = a.size() - s - ba.start(), lb = b.size() - s - bb.start();
        const Line::Block ta = ba.block(), tb = bb.block();
        const std::size_t m = std::min({la, lb, n - s});
        if (ta.data != tb.data || la != lb) {
            const std::size_t same = ta.visit([&](auto* pa) {
                return tb.visit([&](auto* pb) { return common_end(pa + la, pb + lb, m); });
            });
            if (same < m) return s + same;
        }
        s += m;
        if (s == n) return s;
        if (m == la) ba.prev();
        if (m == lb) bb.prev();
    }
}

bool operator==(const Line& a, std::u32string_view b) noexcept { return a.size() == b.size() && a.starts_with(b); }

std::strong_ordering operator<=>(const Line& a, const Line& b) noexcept {
    const std::size_t p = common_prefix(a, b);
    if (p < a.size() && p < b.size()) return a[p] <=> b[p];
    return a.size() <=> b.size();
}

void append_utf8(std::string& out, const Line& line) {
    line.for_each_stored_piece(0, line.size(), [&](auto piece) {
        if constexpr (std::is_same_v<decltype(piece), std::string_view>)
            utf8_append_latin1(out, piece);
        else
            utf8_append(out, piece);
    });
}

}  // namespace quorbel
