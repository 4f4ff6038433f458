// The rows of the screen map. A line shown as one row from its start to its end, as nearly every
// line is, is stored as nothing: its row is made on reading from the line's length. Only the other
// lines (wrapped ones, folded headers, hidden ones) are kept, in line order, with their rows.
#pragma once

#include "core/document_limit.hpp"
#include "core/gap_vector.hpp"
#include "core/index_iterator.hpp"
#include "document/line.hpp"
#include "document/line_store.hpp"

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace quorbel {

// One text row, as plain numbers: which line it comes from, where in that line it starts and
// how many code points it shows. Its text is read from the line when it is needed.
// A folded chapter header's row starts at 0 and shows the folded display text, `length` long.
// A uniform row is a LineChunk's uniform piece: the rows of a long run of such characters can
// be placed again after an edit without reading them.
struct ScreenRow {
    int line_index = 0;
    int offset = 0;
    int length : 30 = 0;
    bool folded : 1 = false;
    bool uniform : 1 = false;

    friend bool operator==(const ScreenRow&, const ScreenRow&) = default;
};
static_assert(sizeof(ScreenRow) == 3 * sizeof(int), "a row is three numbers");
static_assert(DOCUMENT_MAX_CHARS < (std::size_t{1} << 29), "a row's length holds any line's");

// A row of a kept line without its line, which the kept line tells.
struct RowChunk {
    int offset = 0;
    int length : 30 = 0;
    bool folded : 1 = false;
    bool uniform : 1 = false;

    static RowChunk of(const ScreenRow& r) { return {r.offset, r.length, r.folded, r.uniform}; }
    // Whether, as a line's only row, it shows the whole of a line `size` long: such a line is
    // stored as nothing.
    bool whole(std::size_t size) const { return offset == 0 && !folded && static_cast<std::size_t>(length) == size; }
};
static_assert(sizeof(RowChunk) == 2 * sizeof(int), "a kept row is two numbers");

// The rows in order, read as ScreenRow values. A lookup searches the kept lines outward from
// where the last one ended: nearby lookups cost a few steps, any other a binary search.
// It cannot be copied: its rows read the lines it was last brought up to date with, so a copy
// kept for later would change with them; a plain vector of rows keeps them as they stood.
class ScreenRows {
public:
    using value_type = ScreenRow;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using const_reference = ScreenRow;
    using reference = ScreenRow;

    using const_iterator = IndexedIterator<ScreenRows, ScreenRow>;
    using iterator = const_iterator;

    // The rows of one line, read in place without looking the line up again.
    class Range {
    public:
        class const_iterator : public IndexIterator<const_iterator> {
        public:
            using value_type = ScreenRow;
            using reference = ScreenRow;

            const_iterator() = default;
            ScreenRow operator*() const { return rows_->row_in(line_, slot_, whole_, pos_); }
            ScreenRow operator[](std::ptrdiff_t n) const {
                return rows_->row_in(line_, slot_, whole_, pos_ + static_cast<std::size_t>(n));
            }

        private:
            friend class Range;
            const_iterator(const Range& r, std::size_t pos)
                : IndexIterator<const_iterator>(pos), rows_(r.rows_), line_(r.line_), slot_(r.slot_), whole_(r.whole_) {}

            // What reading needs, copied: the iterator outlives a Range made for a moment.
            const ScreenRows* rows_ = nullptr;
            int line_ = 0;
            std::size_t slot_ = 0;
            bool whole_ = false;
        };

        const_iterator begin() const { return {*this, 0}; }
        const_iterator end() const { return {*this, size_}; }
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        ScreenRow operator[](std::size_t i) const { return rows_->row_in(line_, slot_, whole_, i); }
        ScreenRow front() const { return (*this)[0]; }
        ScreenRow back() const { return (*this)[size_ - 1]; }
        // The index of the line's first row in the map, or where it would stand.
        std::size_t start() const { return start_; }
        // Whether the line is stored as nothing: one row that shows it whole.
        bool whole() const { return whole_; }
        // The first of the line's rows from i on that is not uniform; size() when there is none.
        std::size_t first_not_uniform(std::size_t i) const { return whole_ ? i : rows_->first_not_uniform(slot_, i, size_); }

    private:
        friend class ScreenRows;
        Range(const ScreenRows* rows, int line, int kept, std::size_t start, std::size_t slot, std::size_t size, bool whole)
            : rows_(rows), line_(line), kept_(kept), start_(start), slot_(slot), size_(size), whole_(whole) {}

        const ScreenRows* rows_;
        int line_;
        int kept_;  // the line's place among the kept lines, or the next one's
        std::size_t start_;
        std::size_t slot_;
        std::size_t size_;
        bool whole_;
    };

    // The kept lines of consecutive lines as they are laid out, for building the rows whole or
    // putting them in place of a stretch of lines.
    class Stretch {
    public:
        std::vector<int> lines;        // their indices
        std::vector<int> extra;        // rows above each beyond one a line, counted from the stretch's start
        std::vector<RowChunk> chunks;  // their rows, line after line
        int extra_total = 0;

        // The rows of the next line laid out, one by one, and then its end: line i, `size`
        // code points long, is kept unless its rows were one whole row.
        void put(RowChunk c) {
            // A line's first row waits for a second: most lines have none, and stay unwritten.
            if (pending_ == 0) first_ = c;
            else {
                if (pending_ == 1) chunks.push_back(first_);
                chunks.push_back(c);
            }
            ++pending_;
        }
        void end_line(int i, std::size_t size) {
            const std::size_t n = pending_;
            pending_ = 0;
            if (n == 1) {
                if (first_.whole(size)) return;
                chunks.push_back(first_);
            }
            lines.push_back(i);
            extra.push_back(extra_total);
            extra_total += static_cast<int>(n) - 1;
        }
        // Line i laid out as `rows`.
        void add(int i, std::span<const ScreenRow> rows, std::size_t size) {
            for (const ScreenRow& r : rows) put(RowChunk::of(r));
            end_line(i, size);
        }
        // Empty, keeping the room.
        void clear();

    private:
        std::size_t pending_ = 0;  // rows put for the line being laid out
        RowChunk first_;
    };

    ScreenRows() = default;
    ScreenRows(const ScreenRows&) = delete;
    ScreenRows& operator=(const ScreenRows&) = delete;

    std::size_t size() const { return static_cast<std::size_t>(line_count_ + extra_total_); }
    bool empty() const { return size() == 0; }
    ScreenRow operator[](std::size_t r) const;
    ScreenRow front() const { return (*this)[0]; }
    ScreenRow back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    explicit operator std::vector<ScreenRow>() const { return std::vector<ScreenRow>(begin(), end()); }

    int line_count() const { return line_count_; }
    // The first row of line i: where its rows stand, or would stand were it shown. For
    // i = line_count(), size().
    int line_start(int i) const;
    // The rows of line i; none for a hidden line or one outside the document.
    Range line_rows(int i) const;
    // Whether line i is stored as nothing: one row that shows it whole.
    bool whole_row(int i) const { return line_rows(i).whole(); }
    // The row that shows column cx of line ly: the last row of the line starting at or before
    // it, or the row above where a hidden line would stand.
    int row_of(int ly, int cx) const;
    // Whether the kept lines are in order, their counts agree and none of them is one whole row.
    bool check_invariant() const;

    // The rows of `lines` that `all` keeps, every other line being one whole row.
    void assign(const LineStore& lines, Stretch&& all);
    // Rows read the lines of `lines` from now on; they must be the lines the rows were laid out for.
    void read_from(const LineStore& lines) { lines_ = &lines; }
    // Lines [lo, hi) gave way to `count` lines, whose kept ones `with` holds. Returns the rows
    // that the lines given way had, [first, second).
    std::pair<int, int> replace(int lo, int hi, int count, const Stretch& with);
    // Rows [first, first + removed) of a line, whose rows `line` were, gave way to `rows`; the
    // line's rows after them keep their breaks, `shift` code points further on. The line is now
    // `size` code points long.
    void replace_in_line(const Range& line, std::size_t first, std::size_t removed, std::span<const ScreenRow> rows,
                         int shift, std::size_t size);

    friend bool operator==(const ScreenRows& a, const ScreenRows& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const ScreenRows& a, const std::vector<ScreenRow>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    int kept() const { return static_cast<int>(kept_lines_.size()); }
    // The first kept line at or after line i, and the first whose rows start after `row`.
    int kept_from(int i) const;
    int kept_past_row(int row) const;
    // The rows beyond one a line above kept line k, and where its rows begin among the kept rows.
    int extra_before(int k) const {
        const auto at = static_cast<std::size_t>(k);
        return k < kept() ? kept_first_[at] - kept_lines_[at] : extra_total_;
    }
    int slot(int k) const { return extra_before(k) + k; }
    // The row of a line that is stored as nothing.
    ScreenRow whole(int line) const;
    // Range::first_not_uniform for the kept rows from `slot` on, `size` of them.
    std::size_t first_not_uniform(std::size_t slot, std::size_t i, std::size_t size) const;
    // Row i of a line: its one whole row, or its kept rows from `slot` on.
    ScreenRow row_in(int line, std::size_t slot, bool whole_row, std::size_t i) const {
        if (whole_row) return whole(line);
        const RowChunk c = kept_rows_[slot + i];
        return {line, c.offset, c.length, c.folded, c.uniform};
    }

    const LineStore* lines_ = nullptr;
    int line_count_ = 0;
    int extra_total_ = 0;               // rows in all beyond one a line
    GapVector<int, Plus> kept_lines_;   // the kept lines, rising
    GapVector<int, Plus> kept_first_;   // the first row of each, where it stands or would stand
    GapVector<RowChunk> kept_rows_;     // the kept lines' rows, line after line
    // Lookups come in runs about one place (a patch, a frame's rows): each search starts from
    // where the last one ended.
    mutable int line_hint_ = 0;
    mutable int row_hint_ = 0;
    // What a change puts in, in the shape it is stored in; kept between changes for its room.
    std::vector<int> firsts_;
    std::vector<RowChunk> chunks_;
};

// The first row of each line, read from the rows: the shape of a list of numbers, for the map's
// readers and tests. Like the rows it reads, it cannot be copied.
class LineStarts {
public:
    explicit LineStarts(const ScreenRows& rows) : rows_(rows) {}
    LineStarts(const LineStarts&) = delete;
    LineStarts& operator=(const LineStarts&) = delete;

    class const_iterator : public IndexIterator<const_iterator> {
    public:
        using value_type = int;
        using reference = int;

        const_iterator() = default;
        const_iterator(const ScreenRows* rows, std::size_t pos) : IndexIterator<const_iterator>(pos), rows_(rows) {}
        int operator*() const { return rows_->line_start(static_cast<int>(pos_)); }
        int operator[](std::ptrdiff_t n) const { return rows_->line_start(static_cast<int>(pos_) + static_cast<int>(n)); }

    private:
        const ScreenRows* rows_ = nullptr;
    };
    using iterator = const_iterator;
    using value_type = int;

    std::size_t size() const { return static_cast<std::size_t>(rows_.line_count()); }
    bool empty() const { return size() == 0; }
    int operator[](std::size_t i) const { return rows_.line_start(static_cast<int>(i)); }
    const_iterator begin() const { return {&rows_, 0}; }
    const_iterator end() const { return {&rows_, size()}; }
    explicit operator std::vector<int>() const { return std::vector<int>(begin(), end()); }

    friend bool operator==(const LineStarts& a, const LineStarts& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const LineStarts& a, const std::vector<int>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    const ScreenRows& rows_;
};

}  // namespace quorbel
