// The screen map: the wrapped rows of the whole document, as the text area would show them on
// a screen of unlimited height. Page-break separators are counted beside it, not stored in it.
#pragma once

#include "document/document.hpp"
#include "layout/line_edit.hpp"
#include "layout/screen_rows.hpp"
#include "layout/wrap.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// Running counts kept per row, moving with the rows.
using RowPositions = GapVector<int, Plus>;

// The text a row shows: a view of its line where the line holds the row in one stored piece of
// four bytes a code point, else a copy of the row, or a folded header's display text made for
// it; a made text lives as long as this object.
class RowText {
public:
    explicit RowText(std::u32string_view piece) : piece_(piece) {}
    explicit RowText(std::u32string made) : made_(std::move(made)), is_made_(true) {}
    // Code points [from, from + length) of a line, copied; a row of common width into this
    // object itself, so that drawing a frame allocates nothing for it.
    RowText(const Line& line, std::size_t from, std::size_t length) {
        if (length > SHORT) {
            made_ = line.copy(from, length);
            is_made_ = true;
            return;
        }
        short_size_ = line.copy_into(short_.data(), from, length);
    }
    std::u32string_view view() const {
        if (is_made_) return made_;
        return short_size_ > 0 ? std::u32string_view(short_.data(), short_size_) : piece_;
    }

private:
    static constexpr std::size_t SHORT = 256;
    std::u32string_view piece_;
    std::u32string made_;
    bool is_made_ = false;
    std::size_t short_size_ = 0;
    std::array<char32_t, SHORT> short_;
};

// The wrapped rows of the whole document with what looking them up needs: the first row of
// each line (a line's chunks are the rows from there to the next line's first row) and the
// page-break separators above each row. The map catches up on the line changes noted since it
// was last asked for, or builds itself anew.
class ScreenMap {
public:
    ScreenMap() = default;
    ScreenMap(const ScreenMap&) = delete;
    ScreenMap& operator=(const ScreenMap&) = delete;

    // The rows for the document as it stands, after the noted changes or a rebuild.
    const ScreenRows& update(const LineStore& lines, const LineSet& folds,
                                         const LineSet& pagebreaks, int cols);
    // Lines [lo, hi) were replaced by `count` lines; several notes merge into one stretch.
    // `edit` tells what changed in a line replaced by one line: with it the map re-wraps only
    // the rows about the changed stretch, as long as the notes stay on that line.
    void note(const LineChange& change, const LineEdit* edit = nullptr);
    // Anything may have changed (folds, another document): the next update rebuilds.
    void invalidate() { stale_ = true; }

    const ScreenRows& rows() const { return rows_; }
    const LineStarts& line_starts() const { return starts_; }             // index of each line's first row
    const RowPositions& separator_prefix() const { return sep_prefix_; }  // separators above rows 0..k-1, if any break
    // The rows of line i, its chunks as placed in the map; none for a hidden line.
    ScreenRows::Range line_rows(int i) const { return rows_.line_rows(i); }
    // What `row` shows of the document `lines` that the map was last brought up to date with.
    RowText row_text(const LineStore& lines, const ScreenRow& row) const;
    bool stale() const { return stale_; }
    int cols() const { return cols_; }
    int line_count() const { return rows_.line_count(); }

    // The separators above rows [from, to).
    int separators(int from, int to) const;
    // The row that shows column cx of line ly: the last row of the line starting at or before
    // it, or the row above where a hidden line would stand.
    static int row_of(const ScreenRows& rows, int ly, int cx) { return rows.row_of(ly, cx); }

    // The rows' own invariants and the separator counts' shape: costs the map.
    bool check_invariant() const;
    // The rows of lines [lo, hi) against `lines`, the document the map was last brought up to
    // date with: each line's rows stand where the next line's start says, within the line and in
    // order, and as many lines as the document has. Costs those lines' rows.
    bool check_lines(const LineStore& lines, int lo, int hi) const;
    // The checks above for the lines laid out since the last such check (every line after a
    // rebuild, or when `whole`), while the map is up to date; a map waiting for changes is
    // checked once it has caught up.
    bool check_laid_out(const LineStore& lines, bool whole);
    // How many times the map was built whole; a patched map does not count.
    int rebuilds() const { return rebuilds_; }
    // How many rows were laid out, built or patched, since the map was made; rows that a
    // patch kept, moved or not, do not count.
    long long laid_out() const { return laid_out_; }

private:
    void rebuild(const LineStore& lines, const LineSet& folds, const LineSet& pagebreaks, int cols);
    // Lays out the noted stretch again; false when the map cannot follow it and must be rebuilt.
    bool patch(const LineStore& lines, const LineSet& folds, const LineSet& pagebreaks);
    // The same for the one line that `edit_` tells of; false, with nothing changed, when the
    // edit reaches beyond the line's own rows (a fold, a header or a list marker coming or going).
    bool patch_line(const LineStore& lines, const LineSet& folds, const LineSet& pagebreaks);
    // Counts the separators above every row anew: none are kept while there are no page breaks.
    void count_separators(const LineSet& pagebreaks, const LineSet& folds);
    // Rows [first_row, first_row + removed) gave way to `new_rows`: their counts follow.
    void follow_separators(int first_row, int removed, std::span<const ScreenRow> new_rows, const LineSet& pagebreaks,
                           const LineSet& folds);

    ScreenRows rows_;
    LineStarts starts_{rows_};
    RowPositions sep_prefix_;  // empty while there are no page breaks
    std::optional<LineChange> pending_;
    std::optional<LineEdit> edit_;  // what changed in the one line that pending_ replaced
    std::vector<ScreenRow> relaid_;  // kept between patches for its room, as is laid_
    ScreenRows::Stretch laid_;
    int cols_ = -1;
    int rebuilds_ = 0;
    long long laid_out_ = 0;
    bool stale_ = true;
    bool built_with_folds_ = false;  // hiding may reach past a change's lines up to the next header
    ChangedLines unchecked_;  // laid out since check_laid_out last looked
};

// What a folded chapter header shows at the end of its row.
inline constexpr std::u32string_view FOLDED_LABEL = U" \u2500\u2500 Folded (ESC # to unfold)";

// The single row of a folded header at wrap width w: w cells, the label at the right.
std::u32string folded_display_text(std::u32string_view line, int w);

}  // namespace quorbel
