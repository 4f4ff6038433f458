#include "layout/screen_rows.hpp"

#include <algorithm>

namespace quorbel {

namespace {

// The first index in [0, n] at which `reached` holds, it being false before some index and true
// from there on; searched outward from `hint`, so that an answer d indices away costs about
// 2 log d steps.
template <class Reached>
int search_from(int n, int hint, Reached reached) {
    int lo = -1;  // reached(lo) is false, or lo is -1
    int hi = n;   // reached(hi) is true, or hi is n
    const int h = std::clamp(hint, 0, n);
    if (h < n && !reached(h)) {
        lo = h;
        for (int step = 1; lo + step < n; step *= 2) {
            if (reached(lo + step)) {
                hi = lo + step;
                break;
            }
            lo += step;
        }
    } else {
        hi = h;
        for (int step = 1; hi - step >= 0; step *= 2) {
            if (!reached(hi - step)) {
                lo = hi - step;
                break;
            }
            hi -= step;
        }
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (reached(mid)) hi = mid;
        else lo = mid;
    }
    return hi;
}

}  // namespace

void ScreenRows::Stretch::clear() {
    lines.clear();
    extra.clear();
    chunks.clear();
    extra_total = 0;
    pending_ = 0;
}

int ScreenRows::kept_from(int i) const {
    return line_hint_ = search_from(kept(), line_hint_, [&](int k) { return kept_lines_[static_cast<std::size_t>(k)] >= i; });
}

int ScreenRows::kept_past_row(int row) const {
    return row_hint_ = search_from(kept(), row_hint_, [&](int k) { return kept_first_[static_cast<std::size_t>(k)] > row; });
}

ScreenRow ScreenRows::whole(int line) const {
    const bool known = lines_ && line >= 0 && static_cast<std::size_t>(line) < lines_->size();
    return {line, 0, known ? static_cast<int>((*lines_)[static_cast<std::size_t>(line)].size()) : 0, false};
}

std::size_t ScreenRows::first_not_uniform(std::size_t slot, std::size_t i, std::size_t size) const {
    // Read where the rows lie: a long run of wide characters has a row every few dozen.
    std::size_t at = 0;  // where the half being read starts in the sequence
    for (const std::span<const RowChunk> half : kept_rows_.halves()) {
        const std::size_t from = std::max(slot + i, at), to = std::min(slot + size, at + half.size());
        for (std::size_t k = from; k < to; ++k)
            if (!half[k - at].uniform) return k - slot;
        at += half.size();
    }
    return size;
}

ScreenRow ScreenRows::operator[](std::size_t r) const {
    const int row = static_cast<int>(r);
    // The last kept line whose rows start at or before `row`; the lines between two kept ones
    // are one row each.
    const int past = kept_past_row(row);
    if (past == 0) return whole(row);
    const int k = past - 1;
    const int into = row - kept_first_[static_cast<std::size_t>(k)];
    const int from = slot(k);
    const int n = slot(k + 1) - from;
    const int line = kept_lines_[static_cast<std::size_t>(k)];
    if (into < n) {
        const RowChunk c = kept_rows_[static_cast<std::size_t>(from + into)];
        return {line, c.offset, c.length, c.folded, c.uniform};
    }
    return whole(line + 1 + into - n);
}

int ScreenRows::line_start(int i) const { return i + extra_before(kept_from(i)); }

ScreenRows::Range ScreenRows::line_rows(int i) const {
    if (i < 0 || i >= line_count_) return {this, i, kept(), size(), 0, 0, false};
    const int k = kept_from(i);
    const auto start = static_cast<std::size_t>(i + extra_before(k));
    if (k == kept() || kept_lines_[static_cast<std::size_t>(k)] != i) return {this, i, k, start, 0, 1, true};
    const auto from = static_cast<std::size_t>(slot(k));
    return {this, i, k, start, from, static_cast<std::size_t>(slot(k + 1)) - from, false};
}

int ScreenRows::row_of(int ly, int cx) const {
    if (ly < 0 || empty()) return 0;
    if (ly >= line_count_) return static_cast<int>(size()) - 1;
    const int k = kept_from(ly);
    const int start = ly + extra_before(k);
    if (k == kept() || kept_lines_[static_cast<std::size_t>(k)] != ly) return start;
    const int from = slot(k);
    const int n = slot(k + 1) - from;
    if (n == 0) return std::max(0, start - 1);
    // Offsets rise within a line: the last row starting at or before cx holds the cursor, the
    // first when none does.
    int lo = 1;
    int hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (kept_rows_[static_cast<std::size_t>(from + mid)].offset <= cx) lo = mid + 1;
        else hi = mid;
    }
    return start + lo - 1;
}

void ScreenRows::assign(const LineStore& lines, Stretch&& all) {
    lines_ = &lines;
    line_count_ = static_cast<int>(lines.size());
    extra_total_ = all.extra_total;
    for (std::size_t k = 0; k < all.lines.size(); ++k) all.extra[k] += all.lines[k];
    kept_lines_ = GapVector<int, Plus>(std::move(all.lines));
    kept_first_ = GapVector<int, Plus>(std::move(all.extra));
    kept_rows_ = GapVector<RowChunk>(std::move(all.chunks));
}

std::pair<int, int> ScreenRows::replace(int lo, int hi, int count, const Stretch& with) {
    const int k0 = kept_from(lo);
    const int k1 = kept_from(hi);
    const int base = extra_before(k0);
    const int old_extra = extra_before(k1) - base;
    const std::pair<int, int> gone_rows{lo + base, hi + base + old_extra};
    const auto s0 = static_cast<std::size_t>(slot(k0));
    const auto s1 = static_cast<std::size_t>(slot(k1));
    const auto k = static_cast<std::size_t>(k0);
    const auto gone = static_cast<std::size_t>(k1 - k0);
    const std::size_t n = with.lines.size();
    firsts_.clear();
    for (std::size_t j = 0; j < n; ++j) firsts_.push_back(with.lines[j] + with.extra[j] + base);
    kept_lines_.replace(k, gone, with.lines.begin(), with.lines.end());
    kept_first_.replace(k, gone, firsts_.begin(), firsts_.end());
    kept_rows_.replace(s0, s1 - s0, with.chunks.begin(), with.chunks.end());
    // The kept lines after the stretch move with one shift each, in the time of moving the gap.
    const int d = count - (hi - lo);
    const int e = with.extra_total - old_extra;
    if (d != 0) kept_lines_.shift_from(k + n, d);
    if (d + e != 0) kept_first_.shift_from(k + n, d + e);
    line_count_ += d;
    extra_total_ += e;
    return gone_rows;
}

void ScreenRows::replace_in_line(const Range& line, std::size_t first, std::size_t removed, std::span<const ScreenRow> rows,
                                 int shift, std::size_t size) {
    const int i = line.line_;
    if (line.whole_) {
        // The line was one row, which gave way whole (first 0, removed 1): its rows are `rows`.
        Stretch laid;
        laid.add(i, rows, size);
        replace(i, i + 1, 1, laid);
        return;
    }
    const int k = line.kept_;
    const std::size_t from = line.slot_;
    const std::size_t n = line.size_;
    const std::size_t now = n - removed + rows.size();
    chunks_.clear();
    for (const ScreenRow& r : rows) chunks_.push_back(RowChunk::of(r));
    kept_rows_.replace(from + first, removed, chunks_.begin(), chunks_.end());
    if (shift != 0)
        kept_rows_.modify(from + first + rows.size(), from + now, [&](RowChunk& c) { c.offset += shift; });
    if (now != n) {
        const int e = static_cast<int>(now) - static_cast<int>(n);
        kept_first_.shift_from(static_cast<std::size_t>(k) + 1, e);
        extra_total_ += e;
    }
    // A line that came to be one whole row is stored as nothing.
    if (now == 1 && kept_rows_[from].whole(size)) replace(i, i + 1, 1, Stretch());
}

// The kept lines rise within the document, each one's count of rows above agrees with the rows
// of those before it, its rows rise in offset, a folded row stands alone, a uniform row is
// followed by the row that starts where it ends (as long, when uniform too), and no kept line is
// a line that would be stored as nothing.
bool ScreenRows::check_invariant() const {
    const int count = kept();
    if (static_cast<int>(kept_first_.size()) != count || slot(count) != static_cast<int>(kept_rows_.size())) return false;
    if (count > 0 && extra_before(0) != 0) return false;
    const bool sizes_known = lines_ && static_cast<int>(lines_->size()) == line_count_;
    for (int k = 0; k < count; ++k) {
        const int line = kept_lines_[static_cast<std::size_t>(k)];
        if (line < 0 || line >= line_count_ || (k > 0 && line <= kept_lines_[static_cast<std::size_t>(k) - 1])) return false;
        const int from = slot(k);
        const int n = slot(k + 1) - from;
        if (n < 0) return false;
        for (int j = 0; j < n; ++j) {
            const RowChunk c = kept_rows_[static_cast<std::size_t>(from + j)];
            if (c.length < 0 || (j > 0 && c.offset <= kept_rows_[static_cast<std::size_t>(from + j - 1)].offset)) return false;
            if (c.folded && (n != 1 || c.offset != 0)) return false;
            if (c.uniform) {
                if (c.folded || j + 1 == n) return false;
                const RowChunk next = kept_rows_[static_cast<std::size_t>(from + j + 1)];
                if (next.offset != c.offset + c.length || (next.uniform && next.length != c.length)) return false;
            }
        }
        if (n == 1 && sizes_known && kept_rows_[static_cast<std::size_t>(from)].whole((*lines_)[static_cast<std::size_t>(line)].size()))
            return false;
    }
    return line_count_ >= 0 && line_count_ + extra_total_ >= 0 && (line_count_ > 0 || empty());
}

}  // namespace quorbel
