/*
 * Builds, edits and compares lines of char32_t text, where an edit returns a new line and leaves
 * the old one as it was. Up to MAX_FLAT code points a line is one block, header then text, with
 * small blocks cut from slabs; beyond that it is a table of flat chunks. Long results are gathered
 * by Builder, which shares chunks taken whole and copies the rest. The size in the header alone
 * tells the two layouts apart, so building and release must agree on it. Comparisons walk both
 * lines block by block and skip stretches that are the same storage.
 */
#include "editor/line.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Slab blocks do not go back to malloc when a line dies, so AddressSanitizer has to be told by
// hand which parts of a slab are in use.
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
    // A freed block holds a Free in its own first bytes, so a step must be no smaller than a
    // pointer.
    static constexpr std::size_t STEP = 8;
    static constexpr std::size_t LARGEST = 128;

    static bool fits(std::size_t bytes) { return bytes <= LARGEST; }

    void* take(std::size_t bytes) {
        const std::size_t k = size_class(bytes);
        if (Free* f = free_[k]) {
            // The block was poisoned when it was given back, so it must be opened before its next
            // pointer is read.
            QUORBEL_UNPOISON(f, k * STEP);
            free_[k] = f->next;
            return f;
        }
        const std::size_t size = k * STEP;
        // Whatever is left of the old slab is dropped here: with 40 bytes left, a request for 48
        // starts a new slab and the 40 are not used again.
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

    // The byte count must fall in the same size class as the one passed to take, or the block
    // joins the wrong list and is later handed out at the wrong size. Poisoning comes last because
    // the link is written into the block itself.
    void give(void* p, std::size_t bytes) {
        const std::size_t k = size_class(bytes);
        auto* f = static_cast<Free*>(p);
        f->next = free_[k];
        free_[k] = f;
        QUORBEL_POISON(p, k * STEP);
    }

private:
    static constexpr std::size_t SLAB = 64 * 1024;
    struct Free {
        Free* next;
    };
    // Rounds up to whole steps: 20 bytes give (20 + 7) / 8 = 3, a block of 24.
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

}  // namespace

template <class Fill>
Line::Rep* Line::new_flat(std::size_t size, Fill&& fill) {
    // The text follows the header directly, and fill must write exactly size code points there.
    // release works out the same byte count from the stored size to choose between slab and heap,
    // so the two formulas must stay alike.
    const std::size_t bytes = sizeof(Line::Rep) + size * sizeof(char32_t);
    void* block = SmallBlocks::fits(bytes) ? small_blocks().take(bytes) : ::operator new(bytes);
    Line::Rep* const rep = ::new (block) Line::Rep{1, static_cast<std::uint32_t>(size)};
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
        if (!line.chunked()) {
            if (pos == 0 && n >= line.size() && line.size() >= CHUNK_MIN)
                add_chunk(line);
            else
                line.for_each_piece(pos, n, [&](std::u32string_view piece) { add_text(piece); });
            return;
        }
        const std::size_t len = line.size();
        if (pos >= len) return;
        // Comparing n with what remains, rather than adding first, keeps a huge n from overflowing
        // pos + n.
        const std::size_t stop = n >= len - pos ? len : pos + n;
        // Each entry's end is an offset in the whole line. With chunks ending at 1000 and 2000,
        // pos 500 and n 1500 copy 500..1000 as loose text and share the second chunk whole.
        for (const Entry* e = line.chunks() + line.chunk_of(pos); pos < stop; ++e) {
            const std::size_t start = e->end - e->chunk.size();
            const std::size_t to = std::min(e->end, stop);
            if (pos == start && to == e->end)
                add_chunk(e->chunk);
            else
                add_text(std::u32string_view(e->chunk.flat_data() + (pos - start), to - pos));
            pos = to;
        }
    }

    void add_text(std::u32string_view text) {
        size_ += text.size();
        while (!text.empty()) {
            if (pending_.empty() && text.size() >= CHUNK_MAX) {
                chunks_.push_back(flat(text.substr(0, CHUNK_MAX)));
                text.remove_prefix(CHUNK_MAX);
                continue;
            }
            const std::size_t take = std::min(text.size(), CHUNK_MAX - pending_.size());
            pending_.append(text.substr(0, take));
            text.remove_prefix(take);
            // A full buffer is flushed only once more text is waiting. If 10 code points are free
            // and 25 arrive, 10 fill the buffer, it becomes a chunk, and 15 stay pending. A buffer
            // already full on entry takes nothing and is flushed here first.
            if (pending_.size() == CHUNK_MAX && !text.empty()) {
                chunks_.push_back(flat(pending_));
                pending_.clear();
            }
        }
    }

    Line finish() {
        if (!pending_.empty()) {
            if (pending_.size() >= CHUNK_MIN || chunks_.empty()) {
                chunks_.push_back(flat(pending_));
            } else {
                // A tail too short to stand alone is joined to the last chunk and the whole is cut
                // afresh. The merge works on a copy, as other lines may share that chunk.
                std::u32string merged = chunks_.back().copy();
                chunks_.pop_back();
                merged += pending_;
                add_even(merged);
            }
            pending_.clear();
        }
        if (chunks_.empty()) return Line();
        if (chunks_.size() == 1) return std::move(chunks_.front());
        // Several chunks can still add up to a short line. It must be flattened, because release
        // would read a header of this size as a flat block.
        if (size_ <= MAX_FLAT)
            return Line(Ref(new_flat(size_, [&](char32_t* out) {
                for (const Line& c : chunks_) out = std::copy_n(c.flat_data(), c.size(), out);
            })));
        if (chunks_.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("line too long");
        void* block = ::operator new(sizeof(ChunkedRep) + chunks_.size() * sizeof(Entry));
        auto* const rep = ::new (block) ChunkedRep{{1, static_cast<std::uint32_t>(size_)}, static_cast<std::uint32_t>(chunks_.size())};
        std::size_t end = 0;
        Entry* e = rep->entries();
        // Ends run on from chunk to chunk: sizes 600, 500 and 700 give ends 600, 1100 and 1800,
        // and a chunk's start is its end less its size.
        for (Line& c : chunks_) {
            end += c.size();
            ::new (e++) Entry{std::move(c), end};
        }
        return Line(Ref(&rep->head));
    }

private:
    static Line flat(std::u32string_view text) {
        return Line(Ref(new_flat(text.size(), [&](char32_t* out) { std::copy(text.begin(), text.end(), out); })));
    }

    void add_chunk(const Line& chunk) {
        if (pending_.empty()) {
            chunks_.push_back(chunk);
        } else if (pending_.size() >= CHUNK_MIN) {
            chunks_.push_back(flat(pending_));
            chunks_.push_back(chunk);
        } else {
            // The pending text is too short for a chunk, so this chunk is copied behind it instead
            // of shared. add_even leaves size_ alone: add_text has counted the pending part, and
            // the chunk is counted below.
            pending_.append(chunk.flat_data(), chunk.size());
            add_even(pending_);
        }
        pending_.clear();
        size_ += chunk.size();
    }

    // Text of CHUNK_MIN code points or more as the fewest chunks of nearly equal size.
    void add_even(std::u32string_view text) {
        // Rounded up, so no piece exceeds CHUNK_MAX. Cutting at size * (i + 1) / k spreads the
        // remainder: 10 code points in 3 pieces end at 3, 6 and 10. Pieces can be as short as half
        // of CHUNK_MAX, so CHUNK_MIN must not be above that.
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
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("line too long");
    if (text.size() <= MAX_FLAT) {
        rep_ = Ref(new_flat(text.size(), [&](char32_t* out) { std::copy(text.begin(), text.end(), out); }));
        return;
    }
    Builder b;
    b.add_text(text);
    *this = b.finish();
}

void Line::release(Rep* rep) noexcept {
    if (rep->size > MAX_FLAT) {
        // The cast back relies on head being the first member of ChunkedRep. Entries were built in
        // place, so each is destroyed by hand, which lets go of its chunk, before the raw block is
        // freed.
        auto* const c = reinterpret_cast<ChunkedRep*>(rep);
        for (Entry *e = c->entries(), *last = e + c->count; e != last; ++e) e->~Entry();
        ::operator delete(c);
        return;
    }
    const std::size_t bytes = sizeof(Rep) + rep->size * sizeof(char32_t);
    if (SmallBlocks::fits(bytes))
        small_blocks().give(rep, bytes);
    else
        ::operator delete(rep);
}

std::u32string Line::copy(std::size_t pos, std::size_t n) const {
    std::u32string out;
    if (pos < size()) out.reserve(std::min(n, size() - pos));
    for_each_piece(pos, n, [&](std::u32string_view piece) { out.append(piece); });
    return out;
}

// The view points into the line itself when it is flat, and into buffer otherwise, so it lasts
// only as long as both stay alive and unchanged.
std::u32string_view Line::contiguous(std::u32string& buffer) const {
    if (!chunked()) return {flat_data(), size()};
    buffer = copy();
    return buffer;
}

bool Line::starts_with(std::u32string_view prefix) const {
    if (prefix.size() > size()) return false;
    bool equal = true;
    // The pieces add up to the prefix's length, so what remains of prefix is never shorter than
    // the next piece. equal holds just the latest result, so returning false has to end the walk.
    for_each_piece(0, prefix.size(), [&](std::u32string_view piece) {
        equal = prefix.starts_with(piece);
        prefix.remove_prefix(piece.size());
        return equal;
    });
    return equal;
}

Line Line::replaced(std::size_t pos, std::size_t n, std::u32string_view text) const {
    const std::size_t len = size();
    pos = std::min(pos, len);
    // In a line of 10, pos 8 and n 5 remove only 2; a pos past the end becomes an append.
    n = std::min(n, len - pos);
    if (n == 0 && text.empty()) return *this;
    const std::size_t total = len - n + text.size();
    if (total > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("line too long");
    if (total == 0) return Line();
    if (total <= MAX_FLAT)
        return Line(Ref(new_flat(total, [&](char32_t* out) {
            for_each_piece(0, pos, [&](std::u32string_view p) { out = std::copy(p.begin(), p.end(), out); });
            out = std::copy(text.begin(), text.end(), out);
            for_each_piece(pos + n, len, [&](std::u32string_view p) { out = std::copy(p.begin(), p.end(), out); });
        })));
    Builder b;
    b.add(*this, 0, pos);
    b.add_text(text);
    b.add(*this, pos + n, len);
    return b.finish();
}

Line Line::slice(std::size_t pos, std::size_t n) const {
    const std::size_t len = size();
    if (pos >= len) return Line();
    n = std::min(n, len - pos);
    if (n == len) return *this;
    if (n <= MAX_FLAT)
        return Line(Ref(new_flat(n, [&](char32_t* out) {
            for_each_piece(pos, n, [&](std::u32string_view p) { out = std::copy(p.begin(), p.end(), out); });
        })));
    Builder b;
    b.add(*this, pos, n);
    return b.finish();
}

Line concat(const Line& a, const Line& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const std::size_t total = a.size() + b.size();
    if (total > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("line too long");
    // A total this small means both lines are flat too, so flat_data may be read on each.
    if (total <= Line::MAX_FLAT)
        return Line(Line::Ref(Line::new_flat(total, [&](char32_t* out) {
            out = std::copy_n(a.flat_data(), a.size(), out);
            std::copy_n(b.flat_data(), b.size(), out);
        })));
    Line::Builder builder;
    builder.add(a, 0, a.size());
    builder.add(b, 0, b.size());
    return builder.finish();
}

// Steps through a line's blocks in order, from the block around a given offset, without a
// search per step.
class Line::Blocks {
public:
    // A flat line counts as a single block starting at 0. The line is held by reference and must
    // outlive this object; next and prev check no bounds, so callers stop before stepping off
    // either end.
    Blocks(const Line& line, std::size_t at) : line_(line), k_(line.chunked() ? line.chunk_of(at) : 0) {}
    std::u32string_view text() const noexcept {
        if (!line_.chunked()) return {line_.flat_data(), line_.size()};
        const Line& c = line_.chunks()[k_].chunk;
        return {c.flat_data(), c.size()};
    }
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
    Line::Blocks ba(a, 0), bb(b, 0);
    std::size_t p = 0;
    while (true) {
        const std::u32string_view ta = ba.text(), tb = bb.text();
        const std::size_t oa = p - ba.start(), ob = p - bb.start();
        const char32_t* pa = ta.data() + oa;
        const char32_t* pb = tb.data() + ob;
        // Compares up to the nearest block end. For chunks 600 + 500 against 400 + 700, the steps
        // are 400, 200 and 500.
        const std::size_t m = std::min({ta.size() - oa, tb.size() - ob, n - p});
        // Equal pointers mean a shared chunk at the same offset, which needs no comparing.
        if (pa != pb) {
            const auto diff = std::mismatch(pa, pa + m, pb);
            if (diff.first != pa + m) return p + static_cast<std::size_t>(diff.first - pa);
        }
        p += m;
        // Returning before the steps below keeps both walks from moving past their last block.
        if (p == n) return p;
        if (oa + m == ta.size()) ba.next();
        if (ob + m == tb.size()) bb.next();
    }
}

// Counts at most limit code points. Without a tight limit the suffix can overlap the common
// prefix: "aa" and "aaa" share 2 from either end.
std::size_t common_suffix(const Line& a, const Line& b, std::size_t limit) {
    const std::size_t n = std::min({limit, a.size(), b.size()});
    if (n == 0) return 0;
    Line::Blocks ba(a, a.size() - 1), bb(b, b.size() - 1);
    std::size_t s = 0;
    while (true) {
        // The code points of each block before the suffix found so far.
        const std::size_t la = a.size() - s - ba.start(), lb = b.size() - s - bb.start();
        const char32_t* ea = ba.text().data() + la;
        const char32_t* eb = bb.text().data() + lb;
        const std::size_t m = std::min({la, lb, n - s});
        // ea and eb point just past the text still to compare, so i counts backwards from 1; a
        // mismatch at i = 3 means 2 more matched.
        if (ea != eb)
            for (std::size_t i = 1; i <= m; ++i)
                if (ea[-static_cast<std::ptrdiff_t>(i)] != eb[-static_cast<std::ptrdiff_t>(i)]) return s + i - 1;
        s += m;
        if (s == n) return s;
        if (m == la) ba.prev();
        if (m == lb) bb.prev();
    }
}

bool operator==(const Line& a, std::u32string_view b) noexcept { return a.size() == b.size() && a.starts_with(b); }

std::strong_ordering operator<=>(const Line& a, const Line& b) noexcept {
    // The first differing code point decides; if there is none, the shorter line sorts first, as
    // "ab" before "abc".
    const std::size_t p = common_prefix(a, b);
    if (p < a.size() && p < b.size()) return a[p] <=> b[p];
    return a.size() <=> b.size();
}

}  // namespace quorbel
