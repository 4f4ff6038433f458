// The document's lines in order, kept in chunks of a few thousand. A chunk that a reader filled
// from one text segment keeps two bytes a line (where the line's bytes end in the segment) until
// a change first reaches it; then, as every other chunk, it keeps the lines' handles. So a file
// of a million short lines costs no handle a line until it is edited, and an edit costs what it
// changes plus, at most once a chunk, the chunk's handles.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "core/gap_vector.hpp"
#include "core/index_iterator.hpp"
#include "document/line.hpp"
#include "document/storage_sizes.hpp"
#include "document/text_segment.hpp"

namespace quorbel {

class LineStore {
public:
    using value_type = Line;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    // Lines are made on reading, so they are handed out by value: a handle, never characters.
    // They are const, so that assigning to one is an error rather than lost.
    using const_reference = const Line;
    using reference = const Line;
    using const_iterator = IndexedIterator<LineStore, const Line>;
    using iterator = const_iterator;

    // The most lines a chunk holds; a change that leaves more splits it.
    static constexpr std::size_t CHUNK = storage_sizes::STORE_CHUNK;

    LineStore() = default;
    LineStore(std::initializer_list<Line> lines) : LineStore(std::vector<Line>(lines)) {}
    explicit LineStore(std::vector<Line>&& lines) { append(std::move(lines)); }
    template <std::input_iterator It>
    LineStore(It first, It last) : LineStore(std::vector<Line>(first, last)) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Line operator[](std::size_t i) const {
        const std::size_t c = chunk_of(i);
        return chunks_[c].line(i - static_cast<std::size_t>(first_[c]));
    }
    const Line front() const { return (*this)[0]; }
    const Line back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    void push_back(Line line);
    template <class... Args>
    void emplace_back(Args&&... args) {
        push_back(Line(std::forward<Args>(args)...));
    }
    // Lines i < n of the bytes of `segment` laid back to back from offset `first`: line i ends
    // at offset ends[i] and the next one starts there. Each is 0..Line::MAX_FLAT bytes, one
    // code point below U+0100 a byte, kept where they lie. A reader hands over a run at a time.
    void push_back_views(const TextSegment& segment, std::size_t first, const std::uint16_t* ends, std::size_t n);
    void clear() { *this = LineStore(); }

    // Lines [pos, pos + count) give way to [first, last).
    template <std::input_iterator It>
    void replace(std::size_t pos, std::size_t count, It first, It last) {
        replace(pos, count, std::vector<Line>(first, last));
    }
    void replace(std::size_t pos, std::size_t count, std::vector<Line>&& with);
    void set(std::size_t i, Line line) { replace(i, 1, std::vector<Line>{std::move(line)}); }

    // Calls f(const Line&) with every line in order.
    template <class F>
    void for_each(F&& f) const {
        for (const Chunk& c : chunks_) {
            if (!c.compact) {
                c.lines.for_each(f);
                continue;
            }
            for (std::size_t k = 0; k < c.ends.size(); ++k) {
                const Line line = c.line(k);
                f(line);
            }
        }
    }
    // Calls f(i, const Line&) with every line i that is longer than `length`, passing over a
    // chunk of read lines that are all shorter unread.
    template <class F>
    void for_each_longer_than(std::size_t length, F&& f) const {
        for (std::size_t c = 0; c < chunks_.size(); ++c) {
            const Chunk& ch = chunks_[c];
            const auto first = static_cast<std::size_t>(first_[c]);
            if (ch.compact) {
                if (ch.longest <= length) continue;
                for (std::size_t k = 0; k < ch.ends.size(); ++k)
                    if (ch.size_of(k) > length) f(first + k, ch.line(k));
            } else {
                for (std::size_t k = 0; k < ch.lines.size(); ++k)
                    if (const Line& line = ch.lines[k]; line.size() > length) f(first + k, line);
            }
        }
    }

    explicit operator std::vector<Line>() const { return std::vector<Line>(begin(), end()); }
    friend bool operator==(const LineStore& a, const LineStore& b) { return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()); }
    friend bool operator==(const LineStore& a, const std::vector<Line>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

    // Chunks in order, none empty (unless the store is), none over CHUNK lines, and their
    // first lines counted right.
    bool check_invariant() const;

private:
    static_assert(TextSegment::ROOM < 0xFFFF, "an offset in a segment, and one past it, fit two bytes");

    struct Chunk {
        bool compact = false;
        // Compact: line k is the bytes of the segment from the end of line k - 1 (from `first`
        // for line 0) to ends[k]. A line of no bytes is empty, or one that `held` keeps as a
        // handle. `longest` is the length of the longest line.
        std::vector<std::uint16_t> ends;
        std::uint16_t first = 0;
        TextSegment segment{nullptr};
        struct Held {
            std::size_t k;
            Line line;
        };
        std::vector<Held> held;  // by k
        std::size_t longest = 0;
        // Otherwise the lines' handles, with a gap at the last change.
        GapVector<Line> lines;

        std::size_t size() const { return compact ? ends.size() : lines.size(); }
        std::size_t start_of(std::size_t k) const { return k == 0 ? first : ends[k - 1]; }
        // Where the next line starts; for a compact chunk only.
        std::size_t next_start() const { return ends.empty() ? first : ends.back(); }
        Line line(std::size_t k) const {
            if (!compact) return lines[k];
            const std::size_t start = start_of(k);
            if (ends[k] > start) return Line::view(segment, segment.bytes() + start, ends[k] - start);
            return held_line(k);
        }
        std::size_t size_of(std::size_t k) const {
            const std::size_t start = start_of(k);
            return ends[k] > start ? ends[k] - start : held_line(k).size();
        }
        // Line k of no bytes: held, or empty.
        Line held_line(std::size_t k) const {
            const auto it = std::lower_bound(held.begin(), held.end(), k, [](const Held& h, std::size_t v) { return h.k < v; });
            return it != held.end() && it->k == k ? it->line : Line();
        }
        // Turns a compact chunk into handles.
        void unpack();
    };

    std::size_t chunk_of(std::size_t i) const;
    // Appends lines after the last, in new chunks of up to CHUNK.
    void append(std::vector<Line>&& lines);
    // A new last chunk, compact or not.
    Chunk& new_chunk(bool compact);
    // After a change in chunk c: drops it if it became empty, splits it if it grew past CHUNK.
    void tidy(std::size_t c);

    std::vector<Chunk> chunks_;
    GapVector<int, Plus> first_;  // the first line of each chunk
    std::size_t size_ = 0;
    mutable std::size_t hint_ = 0;  // the chunk of the last line read
};

}  // namespace quorbel
