#include "layout/screen_map.hpp"

#include "core/cells.hpp"
#include "core/text.hpp"
#include "layout/chapters.hpp"
#include "layout/line_edit.hpp"

#include <algorithm>

namespace quorbel {

std::u32string folded_display_text(std::u32string_view line, int w) {
    const int width = std::max(1, w);
    std::size_t end = line.size();
    while (end > 0 && is_white_space(line[end - 1])) --end;
    std::u32string text = fit_text(line.substr(0, end), width - cells_of(FOLDED_LABEL));
    text += FOLDED_LABEL;
    return fit_text(text, width);
}

namespace {

// The folded display text of a stored line, made from as much of its start as the row can show.
std::u32string folded_text_of(const Line& line, int w) {
    std::size_t end = line.size();
    while (end > 0 && is_white_space(line[end - 1])) --end;
    const int room = std::max(1, w);
    for (std::size_t take = 4 * static_cast<std::size_t>(room) + 64;; take *= 2) {
        const std::u32string start = line.copy(0, std::min(take, end));
        // Combining marks take no cell: a start that fits whole may need more of the line.
        if (start.size() == end || fitting_prefix(start, room) < start.size()) return folded_display_text(start, w);
    }
}

// Walks the lines in document order and tells which of them a folded chapter hides: a line is
// hidden when a fold index stands at or after the last header above it. This is the union of
// the body ranges of all fold indices, stale ones included, found in one pass.
class FoldWalk {
public:
    FoldWalk(const LineSet& folds, bool hiding) : folds_(folds), hiding_(hiding) {}

    bool hidden(int i, const Line& line) {
        const bool folded = folds_.count(i) > 0;
        if (is_chapter_header(line)) {
            hiding_ = folded;
            return false;
        }
        const bool hidden = hiding_;
        hiding_ = hiding_ || folded;
        return hidden;
    }

private:
    const LineSet& folds_;
    bool hiding_;
};

// Hands `put` the rows of line i: none when hidden, the folded header's one row, or its chunks.
// A line that fits its row, as most do, is one row without being cut.
template <class Put>
void lay_out(Put put, int i, const Line& line, bool hidden, const LineSet& folds, int w) {
    if (hidden) return;
    if (!folds.empty() && folds.count(i)) {
        put(RowChunk{0, static_cast<int>(folded_text_of(line, w).size()), true});
    } else if (fits_one_row(line, w)) {
        put(RowChunk{0, static_cast<int>(line.size()), false});
    } else {
        for_each_chunk(line, w, [&](LineChunk c, bool uniform) { put(RowChunk{c.offset, c.length, false, uniform}); });
    }
}

bool has_separator(const ScreenRow& row, const LineSet& pagebreaks, const LineSet& folds) {
    return row.offset == 0 && pagebreaks.count(row.line_index) && !folds.count(row.line_index);
}

}  // namespace

const ScreenRows& ScreenMap::update(const LineStore& lines, const LineSet& folds,
                                     const LineSet& pagebreaks, int cols) {
    const int c = std::max(1, cols);
    rows_.read_from(lines);
    if (!stale_ && cols_ == c && !rows_.empty()) {
        if (!pending_ && line_count() == static_cast<int>(lines.size())) return rows_;
        if (pending_ && ((edit_ && patch_line(lines, folds, pagebreaks)) || patch(lines, folds, pagebreaks))) {
            unchecked_.note(*pending_);
            pending_.reset();
            edit_.reset();
            return rows_;
        }
    }
    rebuild(lines, folds, pagebreaks, c);
    unchecked_.note_all();
    return rows_;
}

void ScreenMap::note(const LineChange& change, const LineEdit* edit) {
    if (stale_) return;
    note_change(pending_, edit_, change, edit);
}

void ScreenMap::rebuild(const LineStore& lines, const LineSet& folds, const LineSet& pagebreaks,
                        int cols) {
    const int w = wrap_width(cols);
    const bool any_folds = !folds.empty();
    FoldWalk walk(folds, false);
    // A line that fits its row, as most do, writes nothing; the others are kept with their rows.
    ScreenRows::Stretch kept;
    if (any_folds) {
        int i = 0;
        lines.for_each([&](const Line& line) {
            const bool hidden = walk.hidden(i, line);
            lay_out([&](RowChunk c) { kept.put(c); }, i, line, hidden, folds, w);
            kept.end_line(i, line.size());
            ++i;
        });
    } else {
        // A line of up to half the width in code points fits its row whatever their widths.
        lines.for_each_longer_than(static_cast<std::size_t>(std::max(1, w) / 2), [&](std::size_t k, const Line& line) {
            if (fits_one_row(line, w)) return;
            const int i = static_cast<int>(k);
            for_each_chunk(line, w, [&](LineChunk c, bool uniform) { kept.put(RowChunk{c.offset, c.length, false, uniform}); });
            kept.end_line(i, line.size());
        });
    }
    rows_.assign(lines, std::move(kept));
    count_separators(pagebreaks, folds);
    cols_ = cols;
    stale_ = false;
    built_with_folds_ = any_folds;
    pending_.reset();
    edit_.reset();
    ++rebuilds_;
    laid_out_ += static_cast<long long>(rows_.size());
}

// With folds about, an edit can change which of the following lines a fold hides, up to the
// next chapter header; the patch then lays out those lines too, instead of rebuilding
// everything. Fold indices outside the replaced lines must have moved with their lines, and
// the map must show the lines outside them as the folds hide them.
bool ScreenMap::patch(const LineStore& lines, const LineSet& folds, const LineSet& pagebreaks) {
    const int lo = pending_->lo;
    const int n = static_cast<int>(lines.size());
    const int d = pending_->count - (pending_->hi - lo);
    if (lo < 0 || pending_->hi < lo || pending_->hi > line_count() || line_count() + d != n) return false;
    const int w = wrap_width(cols_);
    const bool any_folds = !folds.empty() || built_with_folds_;
    // Whether the line above leaves the next ones hidden, read from how the map shows it: a
    // header hides what follows when folded, another line when it is hidden or folded itself.
    bool hiding = false;
    if (any_folds && lo > 0)
        hiding = folds.contains(lo - 1) || (!is_chapter_header(lines[static_cast<std::size_t>(lo - 1)]) && line_rows(lo - 1).empty());

    FoldWalk walk(folds, hiding);
    // The new rows themselves are wanted only for the separators above them.
    std::vector<ScreenRow>& new_rows = relaid_;
    new_rows.clear();
    laid_.clear();
    long long laid = 0;
    const bool breaks = !pagebreaks.empty();
    const auto lay_out_line = [&](int i, const Line& text, bool hidden) {
        if (!hidden && (folds.empty() || !folds.count(i)) && fits_one_row(text, w)) {
            // One whole row, as most lines are: nothing to keep.
            ++laid;
            if (breaks) new_rows.push_back({i, 0, static_cast<int>(text.size()), false});
            return;
        }
        lay_out(
            [&](RowChunk c) {
                ++laid;
                laid_.put(c);
                if (breaks) new_rows.push_back({i, c.offset, c.length, c.folded, c.uniform});
            },
            i, text, hidden, folds, w);
        laid_.end_line(i, text.size());
    };
    int new_end = lo;
    for (; new_end < lo + pending_->count; ++new_end) {
        const Line& text = lines[static_cast<std::size_t>(new_end)];
        lay_out_line(new_end, text, any_folds && walk.hidden(new_end, text));
    }
    // A line after the new ones is laid out again only if the change turned whether it is
    // hidden; the first that keeps that, or the next header, leaves the rest as it was.
    if (any_folds)
        for (; new_end < n; ++new_end) {
            const Line& text = lines[static_cast<std::size_t>(new_end)];
            if (is_chapter_header(text)) break;
            const bool hidden = walk.hidden(new_end, text);
            if (hidden == line_rows(new_end - d).empty()) break;
            lay_out_line(new_end, text, hidden);
        }
    const int hi = new_end - d;
    laid_out_ += laid;

    const auto [s, e] = rows_.replace(lo, hi, new_end - lo, laid_);
    follow_separators(s, e - s, new_rows, pagebreaks, folds);
    built_with_folds_ = !folds.empty();
    return true;
}

namespace {

// The rows a line had before an edit, read for the new rows past the edited stretch: position y
// of the new line there was position y - shift of the old one. Each walk only moves forward, as
// the new rows do, so following the old rows costs a step per row, and a jump costs a search.
class OldRows {
public:
    OldRows(const ScreenRows::Range& rows, long long shift, std::size_t first)
        : rows_(rows), shift_(shift), n_(rows.size()), moved_(first), holding_(first), at_(first) {}

    // The old row, among those not yet placed, that started where y stood before the change:
    // from there on the line wraps as it did, moved. The old first row is never kept under
    // another offset: its separator would go with it.
    std::optional<std::size_t> moved_to(long long y) {
        const long long was_at = y - shift_;
        if (was_at <= 0) return std::nullopt;
        while (moved_ < n_ && rows_[moved_].offset < was_at) ++moved_;
        if (moved_ < n_ && rows_[moved_].offset == was_at) return moved_;
        return std::nullopt;
    }

    // The length of the new row at y (> 0) when the old text under it, the row and the character
    // after it, lies within uniform old rows: the row is then uniform and as long as they are.
    // 0 when the old rows do not tell.
    int made_length(long long y) {
        const long long q = y - shift_;
        if (y <= 0 || q < rows_[holding_].offset) return 0;
        while (holding_ + 1 < n_ && rows_[holding_ + 1].offset <= q) ++holding_;
        const ScreenRow r = rows_[holding_];
        // A uniform row is never a line's last, and the row after it starts where it ends.
        if (!r.uniform || (q != r.offset && (holding_ + 1 == n_ || !rows_[holding_ + 1].uniform))) return 0;
        return r.length;
    }

    // The old rows [i, e) that stand where the new rows from y on, k long each, stand too: the
    // old row at y is uniform and k long, and both it and the old text under the new rows lie
    // within one stretch of uniform rows. Asked right after made_length(y) gave k.
    std::optional<std::pair<std::size_t, std::size_t>> staying(long long y, int k) {
        while (at_ < n_ && rows_[at_].offset < y) ++at_;
        if (at_ >= n_ || rows_[at_].offset != y) return std::nullopt;
        const std::size_t i = at_;
        const ScreenRow r = rows_[i];
        const std::size_t lo = std::min(i, holding_), hi = std::max(i, holding_);
        if (!r.uniform || r.length != k || hi - lo > 1) return std::nullopt;
        const std::size_t end = rows_.first_not_uniform(hi + 1);
        // The new rows need the old text `shift` further on to lie in the stretch as well.
        const long long last = rows_[end - 1].offset + std::min(0LL, shift_);
        if (end == n_ || y > last) return std::nullopt;
        return std::pair{i, i + static_cast<std::size_t>((last - y) / k) + 1};
    }

    // The old rows before e are placed; the new rows go on from where row e starts.
    void skip_to(std::size_t e) {
        moved_ = std::max(moved_, e);
        at_ = e;
        const long long q = rows_[e].offset - shift_;
        holding_ = static_cast<std::size_t>(std::partition_point(rows_.begin() + 1, rows_.end(),
                                                                 [&](const ScreenRow& row) { return row.offset <= q; }) -
                                            rows_.begin() - 1);
    }

private:
    const ScreenRows::Range& rows_;
    const long long shift_;
    const std::size_t n_;
    std::size_t moved_;    // moved_to's walk: no old row before it started at a position asked
    std::size_t holding_;  // made_length's: the last old row that starts at or before the position
    std::size_t at_;       // staying's: the first old row that starts at or after the position
};

}  // namespace

// The rows before the one before the row that holds the edit's first change keep their breaks
// (a row's cut reads no further than the start of the row after next). From there new rows are
// cut until one of them meets an old one: a break that fell on an old break moved by the change,
// past the changed stretch, after which the rest of the line wraps as before, moved. Where the
// old text under the new rows is a run of uniform rows, the new rows are made without reading
// it, and where such rows fall where old ones stood, the old ones stay: in a paragraph without
// spaces every row after an edit moves by a character or two, and its breaks never meet.
bool ScreenMap::patch_line(const LineStore& lines, const LineSet& folds, const LineSet& pagebreaks) {
    const int lo = pending_->lo;
    if (pending_->hi != lo + 1 || pending_->count != 1 || lo < 0 || lo >= line_count() ||
        line_count() != static_cast<int>(lines.size()) || folds.count(lo))
        return false;
    const Line& before = edit_->was;
    const Line& after = lines[static_cast<std::size_t>(lo)];
    // A line stored as nothing was one row, the whole of `before`; its row read now would take
    // its length from the line as it is now.
    const auto old_rows = line_rows(lo);
    if (old_rows.empty() || old_rows.front().folded ||
        (!old_rows.whole() && static_cast<std::size_t>(old_rows.back().offset + old_rows.back().length) > before.size()))
        return false;
    if (after.size() != edit_->new_size || is_list_item(before) != is_list_item(after) ||
        is_chapter_header(before) != is_chapter_header(after))
        return false;

    const EditedStretch& edit = edit_->stretch;
    const long long shift = static_cast<long long>(after.size()) - static_cast<long long>(before.size());
    const long long past_edit = static_cast<long long>(edit.new_end);
    const long long last_same = static_cast<long long>(edit.from) - 1;
    const auto holding = std::partition_point(old_rows.begin() + 1, old_rows.end(),
                                              [&](const ScreenRow& r) { return r.offset <= last_same; }) -
                         old_rows.begin() - 1;
    const std::size_t first = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, holding - 1));

    // Old rows [from, to) give way to the new rows relaid_[begin, end); the old rows between two
    // such swaps stay as they are, and those after the last one move by the change in length.
    struct Swap {
        std::size_t from, to, begin, end;
    };
    std::vector<Swap> swaps;
    std::size_t swap_from = first;
    std::size_t kept = old_rows.size();
    relaid_.clear();
    OldRows old(old_rows, shift, first);
    long long pos = old_rows[first].offset;
    for (bool done = false; !done;) {
        bool switched = false;
        for_each_chunk_from(after, wrap_width(cols_), static_cast<int>(pos), [&](LineChunk c, bool uniform) {
            if (c.offset >= past_edit) {
                if (const auto k = old.moved_to(c.offset)) {
                    kept = *k;
                    done = true;
                    return false;
                }
                if (old.made_length(c.offset) > 0) {
                    pos = c.offset;
                    switched = true;
                    return false;
                }
            }
            relaid_.push_back({lo, c.offset, c.length, false, uniform});
            return true;
        });
        if (!switched) break;
        // The old text under the rows is a run of uniform rows: their rows are made, or stay.
        for (;;) {
            const int k = old.made_length(pos);
            if (k == 0) break;
            if (const auto k_moved = old.moved_to(pos)) {
                kept = *k_moved;
                done = true;
                break;
            }
            if (const auto stay = old.staying(pos, k)) {
                swaps.push_back({swap_from, stay->first, 0, relaid_.size()});
                swap_from = stay->second;
                old.skip_to(swap_from);
                pos = old_rows[swap_from].offset;
                continue;
            }
            relaid_.push_back({lo, static_cast<int>(pos), k, false, true});
            pos += k;
        }
    }
    swaps.push_back({swap_from, kept, 0, relaid_.size()});
    for (std::size_t j = 1; j < swaps.size(); ++j) swaps[j].begin = swaps[j - 1].end;

    const int s = static_cast<int>(old_rows.start());
    laid_out_ += static_cast<long long>(relaid_.size());
    // The last swap first, so that the rows of the earlier ones stay where they are counted.
    for (auto it = swaps.rbegin(); it != swaps.rend(); ++it) {
        const std::span<const ScreenRow> rows(relaid_.data() + it->begin, it->end - it->begin);
        const std::size_t removed = it->to - it->from;
        if (removed == 0 && rows.empty() && it != swaps.rbegin()) continue;
        rows_.replace_in_line(line_rows(lo), it->from, removed, rows, it == swaps.rbegin() ? static_cast<int>(shift) : 0,
                              after.size());
        follow_separators(s + static_cast<int>(it->from), static_cast<int>(removed), rows, pagebreaks, folds);
    }
    // The line's first row, which starts at 0, may gain or lose its separator without being laid
    // out anew.
    if (!sep_prefix_.empty()) {
        const auto s0 = static_cast<std::size_t>(s);
        const int now = has_separator(ScreenRow{lo, 0, 0, false}, pagebreaks, folds) ? 1 : 0;
        if (const int gained = now - (sep_prefix_[s0 + 1] - sep_prefix_[s0]); gained != 0) sep_prefix_.shift_from(s0 + 1, gained);
    }
    built_with_folds_ = !folds.empty();
    return true;
}

void ScreenMap::count_separators(const LineSet& pagebreaks, const LineSet& folds) {
    sep_prefix_ = RowPositions();
    if (pagebreaks.empty()) return;
    // Only a line's first row can carry a separator, so the page breaks are looked up, not every row.
    const int n = line_count();
    std::vector<int> prefix(rows_.size() + 1, 0);
    for (const int p : pagebreaks) {
        if (p < 0 || p >= n || folds.count(p)) continue;
        const auto rows = rows_.line_rows(p);
        if (!rows.empty() && has_separator(rows.front(), pagebreaks, folds))
            prefix[static_cast<std::size_t>(rows_.line_start(p)) + 1] = 1;
    }
    for (std::size_t k = 1; k < prefix.size(); ++k) prefix[k] += prefix[k - 1];
    sep_prefix_ = RowPositions(std::move(prefix));
}

void ScreenMap::follow_separators(int first_row, int removed, std::span<const ScreenRow> new_rows,
                                  const LineSet& pagebreaks, const LineSet& folds) {
    if (pagebreaks.empty() || sep_prefix_.empty()) {
        // No counts are kept without page breaks; the first break to come counts them once.
        count_separators(pagebreaks, folds);
        return;
    }
    const auto fs = static_cast<std::size_t>(first_row);
    const std::size_t end = fs + static_cast<std::size_t>(removed);
    const std::size_t m = new_rows.size();
    // Entries fs..end give way to the running counts over the new rows; those after them move
    // by the change in the count.
    std::vector<int> counts(m + 1, sep_prefix_[fs]);
    for (std::size_t i = 0; i < m; ++i) counts[i + 1] = counts[i] + (has_separator(new_rows[i], pagebreaks, folds) ? 1 : 0);
    const int delta = counts[m] - sep_prefix_[end];
    sep_prefix_.replace(fs, end - fs + 1, counts.begin(), counts.end());
    if (delta != 0) sep_prefix_.shift_from(fs + m + 1, delta);
}

int ScreenMap::separators(int from, int to) const {
    const int t = std::min(to, static_cast<int>(rows_.size()));
    const int f = std::max(from, 0);
    if (f >= t || sep_prefix_.empty()) return 0;
    const int last = static_cast<int>(sep_prefix_.size()) - 1;
    return sep_prefix_[static_cast<std::size_t>(std::min(t, last))] - sep_prefix_[static_cast<std::size_t>(std::min(f, last))];
}

RowText ScreenMap::row_text(const LineStore& lines, const ScreenRow& row) const {
    if (row.line_index < 0 || static_cast<std::size_t>(row.line_index) >= lines.size()) return RowText(std::u32string_view());
    const Line& line = lines[static_cast<std::size_t>(row.line_index)];
    if (row.folded) return RowText(folded_text_of(line, wrap_width(cols_)));
    const std::size_t from = std::min(static_cast<std::size_t>(row.offset), line.size());
    const std::size_t length = std::min(static_cast<std::size_t>(row.length), line.size() - from);
    if (const std::optional<std::u32string_view> whole = line.wide_view(from, length)) return RowText(*whole);
    return RowText(line, from, length);
}

// The separator counts have one entry more than there are rows, and only grow.
bool ScreenMap::check_invariant() const {
    if (!sep_prefix_.empty()) {
        if (sep_prefix_.size() != rows_.size() + 1 || sep_prefix_[0] != 0) return false;
        for (std::size_t k = 1; k < sep_prefix_.size(); ++k)
            if (sep_prefix_[k] < sep_prefix_[k - 1]) return false;
    }
    return rows_.check_invariant();
}

bool ScreenMap::check_lines(const LineStore& lines, int lo, int hi) const {
    if (line_count() != static_cast<int>(lines.size())) return false;
    if (!sep_prefix_.empty() && (sep_prefix_.size() != rows_.size() + 1 || sep_prefix_[0] != 0)) return false;
    for (int i = std::max(lo, 0); i < std::min(hi, line_count()); ++i) {
        const ScreenRows::Range r = rows_.line_rows(i);
        if (static_cast<int>(r.start()) != rows_.line_start(i) ||
            static_cast<int>(r.start() + r.size()) != rows_.line_start(i + 1))
            return false;
        const std::size_t size = lines[static_cast<std::size_t>(i)].size();
        int offset = -1;
        for (const ScreenRow row : r) {
            if (row.line_index != i || row.offset <= offset || row.length < 0) return false;
            if (row.folded ? r.size() != 1 || row.offset != 0
                           : static_cast<std::size_t>(row.offset) + static_cast<std::size_t>(row.length) > size)
                return false;
            offset = row.offset;
        }
    }
    return true;
}

bool ScreenMap::check_laid_out(const LineStore& lines, bool whole) {
    if (stale_ || pending_) return true;
    const bool all = whole || unchecked_.all();
    const bool ok = all ? check_invariant() && check_lines(lines, 0, line_count())
                        : check_lines(lines, unchecked_.lo(), unchecked_.hi());
    unchecked_.clear();
    return ok;
}

}  // namespace quorbel
