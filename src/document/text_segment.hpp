// A block that holds the lines a reader read whose code points all lie below U+0100, one byte
// a code point and back to back, so that each is a view instead of a copy of its own. It is
// aligned to its size, so that a view finds the holder count at the block's start from the
// address of its own bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "document/storage_sizes.hpp"

namespace quorbel {

// A segment lives while anything holds it: the reader filling it, or any line that views it,
// wherever that line went (a document, an undo record, the clipboard). So one short line kept
// from a file can keep a whole segment's bytes alive, up to SIZE; all the segments a file's
// lines keep hold no more than the file's own bytes, and a view-length line more each.
class TextSegment {
public:
    static constexpr std::size_t SIZE = storage_sizes::SEGMENT;
    // Room for bytes after the holder count.
    static constexpr std::size_t ROOM = SIZE - sizeof(std::size_t);

    // A new segment, held by this handle alone.
    TextSegment();
    // No segment.
    explicit TextSegment(std::nullptr_t) noexcept : head_(nullptr) {}
    TextSegment(const TextSegment& other) noexcept : head_(other.head_) {
        if (head_) ++head_->holders;
    }
    TextSegment(TextSegment&& other) noexcept : head_(std::exchange(other.head_, nullptr)) {}
    TextSegment& operator=(TextSegment other) noexcept {
        std::swap(head_, other.head_);
        return *this;
    }
    ~TextSegment() {
        if (head_) drop(head_);
    }

    char* bytes() const noexcept { return reinterpret_cast<char*>(head_ + 1); }
    explicit operator bool() const noexcept { return head_ != nullptr; }
    friend bool operator==(const TextSegment& a, const TextSegment& b) noexcept { return a.head_ == b.head_; }

    // One more holder, or one fewer, of the segment that holds `byte`; the last one frees it.
    static void hold(const void* byte) noexcept { ++head_of(byte)->holders; }
    static void drop(const void* byte) noexcept {
        Head* head = head_of(byte);
        if (--head->holders == 0) release(head);
    }

private:
    struct Head {
        std::size_t holders;
    };
    static Head* head_of(const void* byte) noexcept {
        return reinterpret_cast<Head*>(reinterpret_cast<std::uintptr_t>(byte) & ~(SIZE - 1));
    }
    static void release(Head* head) noexcept;

    Head* head_;
};

}  // namespace quorbel
