#include "editor/line.hpp"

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
    static constexpr std::size_t SLAB = 64 * 1024;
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

}  // namespace

Line::Line(std::u32string_view text) {
    if (text.empty()) return;
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("line too long");
    const std::size_t bytes = sizeof(Rep) + text.size() * sizeof(char32_t);
    void* block = SmallBlocks::fits(bytes) ? small_blocks().take(bytes) : ::operator new(bytes);
    Rep* const rep = ::new (block) Rep{1, static_cast<std::uint32_t>(text.size())};
    std::memcpy(rep + 1, text.data(), text.size() * sizeof(char32_t));
    rep_ = CountedRef<Rep, &Line::release>(rep);
}

void Line::release(Rep* rep) noexcept {
    const std::size_t bytes = sizeof(Rep) + rep->size * sizeof(char32_t);
    if (SmallBlocks::fits(bytes))
        small_blocks().give(rep, bytes);
    else
        ::operator delete(rep);
}

}  // namespace quorbel
