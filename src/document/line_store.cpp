/*
 * Finds, adds and replaces lines in a list of bounded chunks, where chunks_, first_ and size_ have
 * to change together. New lines go to the last chunk, as handles or as runs of views, and a chunk
 * is opened when the last one is full or a run does not continue it. An edit goes through replace,
 * which unpacks the chunks at its two ends, moves the starts of the later ones, and leaves it to
 * tidy to drop or split what is now empty or too large. Reads go through chunk_of, whose
 * remembered chunk is only a guess and is tested against first_ before use, so edits need not
 * reset it.
 */
#include "document/line_store.hpp"

#include "core/check.hpp"

#include <algorithm>

namespace quorbel {

void LineStore::Chunk::unpack() {
    std::vector<Line> out;
    out.reserve(ends.size());
    for (std::size_t k = 0; k < ends.size(); ++k) out.push_back(line(k));
    // The list is built in full before this, since line(k) still reads ends, held and segment, and
    // takes the compact path only while the flag is set.
    lines = GapVector<Line>(std::move(out));
    ends = {};
    held = {};
    segment = TextSegment(nullptr);
    longest = 0;
    compact = false;
}

std::size_t LineStore::chunk_of(std::size_t i) const {
    const auto holds = [&](std::size_t c) {
        return static_cast<std::size_t>(first_[c]) <= i && (c + 1 == chunks_.size() || i < static_cast<std::size_t>(first_[c + 1]));
    };
    // A walk over the lines reads the chunk of the last line read, or the next one.
    if (hint_ < chunks_.size() && holds(hint_)) return hint_;
    if (hint_ + 1 < chunks_.size() && holds(hint_ + 1)) return ++hint_;
    // The first chunk starting after i, less one, holds i: with starts 0, 100, 200 and i = 150 the
    // search gives 2, so chunk 1. The store must have a chunk, or the step back would wrap below
    // zero.
    const auto it = std::upper_bound(first_.begin(), first_.end(), static_cast<int>(i));
    hint_ = static_cast<std::size_t>(it - first_.begin()) - 1;
    return hint_;
}

LineStore::Chunk& LineStore::new_chunk(bool compact) {
    // The start is the current size_, so callers must have counted all earlier lines before they
    // open a chunk.
    first_.push_back(static_cast<int>(size_));
    Chunk& c = chunks_.emplace_back();
    c.compact = compact;
    return c;
}

void LineStore::push_back(Line line) {
    Chunk* c = chunks_.empty() ? nullptr : &chunks_.back();
    if (!c || c->size() >= CHUNK) c = &new_chunk(false);
    if (!c->compact) {
        c->lines.push_back(std::move(line));
    } else {
        const std::size_t start = c->next_start();
        if (!line.empty()) {
            c->longest = std::max(c->longest, line.size());
            // Its index is the count of ends before this line's own is added, which keeps `held`
            // ascending by k for the binary search in held_line.
            c->held.push_back({c->ends.size(), std::move(line)});
        }
        // The line takes no bytes of the segment: ends 5, 9 become 5, 9, 9, and a later run of
        // views can still go on from 9.
        c->ends.push_back(static_cast<std::uint16_t>(start));
    }
    ++size_;
}

void LineStore::push_back_views(const TextSegment& segment, std::size_t first, const std::uint16_t* ends, std::size_t n) {
    QUORBEL_CHECK(first <= TextSegment::ROOM, "a run of views starts inside its segment");
    for (std::size_t i = 0; i < n;) {
        Chunk* c = chunks_.empty() ? nullptr : &chunks_.back();
        // A reader adds most lines right after the last line it added, in the same chunk.
        if (!c || !c->compact || c->ends.size() >= CHUNK || !(c->segment == segment) || c->next_start() != first) {
            // A chunk a reader is done with keeps no room for more ends.
            if (c && c->compact) c->ends.shrink_to_fit();
            c = &new_chunk(true);
            c->segment = segment;
            c->first = static_cast<std::uint16_t>(first);
        }
        // Fills the chunk only to CHUNK; the next turn opens another on the same segment, starting
        // at the offset `first` has reached by then.
        const std::size_t old = c->ends.size(), count = std::min(n - i, CHUNK - old);
        std::size_t longest = c->longest;
        c->ends.resize(old + count);
        std::uint16_t* const out = c->ends.data() + old;
        for (std::size_t j = 0; j < count; ++j, ++i) {
            // The order test comes first, so the unsigned subtraction after it cannot wrap.
            QUORBEL_CHECK(ends[i] >= first && ends[i] <= TextSegment::ROOM && ends[i] - first <= Line::MAX_FLAT,
                          "a view lies inside its segment and holds at most MAX_FLAT bytes");
            out[j] = ends[i];
            longest = std::max(longest, static_cast<std::size_t>(ends[i]) - first);
            first = ends[i];
        }
        size_ += count;
        c->longest = longest;
    }
}

void LineStore::append(std::vector<Line>&& lines) {
    for (Line& line : lines) push_back(std::move(line));
}

void LineStore::replace(std::size_t pos, std::size_t count, std::vector<Line>&& with) {
    pos = std::min(pos, size_);
    count = std::min(count, size_ - pos);
    if (chunks_.empty()) return append(std::move(with));
    const int delta = static_cast<int>(with.size()) - static_cast<int>(count);
    // At pos == size_ the last chunk is taken with an offset equal to its size, so the new lines
    // land at its end.
    const std::size_t ca = pos < size_ ? chunk_of(pos) : chunks_.size() - 1;
    const std::size_t off = pos - static_cast<std::size_t>(first_[ca]);
    auto moved = [&] { return std::pair(std::make_move_iterator(with.begin()), std::make_move_iterator(with.end())); };
    if (off + count <= chunks_[ca].size()) {
        // Within one chunk, as nearly every edit is: the chunks after it only move.
        Chunk& c = chunks_[ca];
        if (c.compact) c.unpack();
        const auto [first, last] = moved();
        c.lines.replace(off, count, first, last);
        // Moving from the elements leaves `with` its length, so its size still counts the new
        // lines.
        size_ = size_ + with.size() - count;
        first_.shift_from(ca + 1, delta);
        tidy(ca);
        return;
    }
    // Across chunks: the first keeps its head and takes the new lines, the last keeps its tail,
    // and those between go.
    const std::size_t cb = chunk_of(pos + count - 1);
    Chunk& a = chunks_[ca];
    Chunk& b = chunks_[cb];
    if (a.compact) a.unpack();
    if (b.compact) b.unpack();
    const std::size_t b_cut = pos + count - static_cast<std::size_t>(first_[cb]);
    a.lines.erase(off, a.lines.size() - off);
    const auto [first, last] = moved();
    a.lines.insert(off, first, last);
    b.lines.erase(0, b_cut);
    // Both ends are edited before this, because the erase moves the last chunk and `b` no longer
    // refers to it.
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(ca + 1), chunks_.begin() + static_cast<std::ptrdiff_t>(cb));
    // The old last chunk now follows the first; those after it moved by the change.
    first_.erase(ca + 1, cb - ca);
    // Shifted before the insert below, so that the start put in there, already right, is not moved
    // as well.
    first_.shift_from(ca + 1, delta);
    first_.insert(ca + 1, 1, first_[ca] + static_cast<int>(chunks_[ca].size()));
    size_ = size_ + with.size() - count;
    // The later chunk goes first, since tidying ca may drop or split it and so renumber those
    // after it.
    tidy(ca + 1);
    tidy(ca);
}

void LineStore::tidy(std::size_t c) {
    const std::size_t n = chunks_[c].size();
    if (n == 0 && chunks_.size() > 1) {
        chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
        // An empty chunk covers no lines, so the other starts stay right without a shift.
        first_.erase(c, 1);
    } else if (n > CHUNK) {
        // Pieces of three quarters of a chunk at most, so that the next lines fit without a split.
        const std::size_t pieces = (n + CHUNK * 3 / 4 - 1) / (CHUNK * 3 / 4);
        const std::vector<Line> all(chunks_[c].lines);
        std::vector<Chunk> made(pieces);
        std::vector<int> starts(pieces);
        std::size_t from = 0;
        for (std::size_t p = 0; p < pieces; ++p) {
            // Cuts in proportion, so the pieces differ by one line at most: were CHUNK 4000, 7000
            // lines would make 3 pieces, cut at 2333, 4666 and 7000.
            const std::size_t to = n * (p + 1) / pieces;
            made[p].lines = GapVector<Line>(std::vector<Line>(all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(to)));
            starts[p] = first_[c] + static_cast<int>(from);
            from = to;
        }
        chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
        first_.erase(c, 1);
        first_.insert(c, starts.begin(), starts.end());
    }
}

bool LineStore::check_invariant() const {
    if (first_.size() != chunks_.size()) return false;
    std::size_t at = 0;
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        const Chunk& ch = chunks_[c];
        if (static_cast<std::size_t>(first_[c]) != at || ch.size() > CHUNK || (ch.size() == 0 && chunks_.size() > 1)) return false;
        if (ch.compact) {
            // `longest` has to cover held lines too, since for_each_longer_than passes over a
            // whole compact chunk on its word.
            for (std::size_t k = 0; k < ch.ends.size(); ++k)
                if (ch.ends[k] < ch.start_of(k) || ch.size_of(k) > ch.longest) return false;
            for (std::size_t h = 0; h < ch.held.size(); ++h)
                if (ch.held[h].k >= ch.ends.size() || ch.ends[ch.held[h].k] != ch.start_of(ch.held[h].k) ||
                    (h > 0 && ch.held[h - 1].k >= ch.held[h].k))
                    return false;
        }
        at += ch.size();
    }
    return at == size_;
}

}  // namespace quorbel
