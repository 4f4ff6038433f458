#include "layout/screen_map.hpp"

#include "core/text.hpp"
#include "editor/editor.hpp"
#include "layout/chapters.hpp"

#include <algorithm>

namespace quorbel {

std::u32string folded_display_text(const std::u32string& line, int w) {
    const std::size_t width = static_cast<std::size_t>(std::max(1, w));
    std::size_t end = line.size();
    while (end > 0 && is_white_space(line[end - 1])) --end;
    std::u32string text = line.substr(0, std::min(end, width));
    text.resize(width, U' ');
    text.resize(width >= FOLDED_LABEL.size() ? width - FOLDED_LABEL.size() : 0);
    text += FOLDED_LABEL;
    text.resize(width);
    return text;
}

namespace {

// Walks the lines in document order and tells which of them a folded chapter hides: a line is
// hidden when a fold index stands at or after the last header above it. This is the union of
// the body ranges of all fold indices, stale ones included, found in one pass.
class FoldWalk {
public:
    FoldWalk(const std::set<int>& folds, bool hiding) : folds_(folds), hiding_(hiding) {}

    bool hidden(int i, const std::u32string& text) {
        const bool folded = folds_.count(i) > 0;
        if (is_chapter_header(text)) {
            hiding_ = folded;
            return false;
        }
        const bool hidden = hiding_;
        hiding_ = hiding_ || folded;
        return hidden;
    }

private:
    const std::set<int>& folds_;
    bool hiding_;
};

std::vector<LineChunk> line_layout(int i, const Line& line, bool hidden, const std::set<int>& folds, int w) {
    if (hidden) return {};
    if (folds.count(i)) return {LineChunk(0, folded_display_text(line, w))};
    return Editor::_chunks_for_line(line, w);
}

}  // namespace

ScreenMapRef Editor::_build_screen_map() {
    const int c = std::max(1, cols());
    const int n = static_cast<int>(lines.size());
    if (!_map_dirty && _map_cache_cols == c && _map_cache_nlines == n && !_screen_map.empty())
        return {_screen_map, _logical_to_screen};

    const int w = wrap_width(c);
    const bool any_folds = !_folded_chapters.empty();
    FoldWalk walk(_folded_chapters, false);
    std::vector<std::vector<LineChunk>> chunk_lists;
    std::vector<int> starts;
    std::vector<ScreenRow> rows;
    chunk_lists.reserve(static_cast<std::size_t>(n));
    starts.reserve(static_cast<std::size_t>(n));
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Line& line = lines[static_cast<std::size_t>(i)];
        const bool hidden = any_folds && walk.hidden(i, line);
        starts.push_back(static_cast<int>(rows.size()));
        std::vector<LineChunk> chunks = line_layout(i, line, hidden, _folded_chapters, w);
        for (const LineChunk& ch : chunks) rows.emplace_back(i, ch);
        chunk_lists.push_back(std::move(chunks));
    }

    _sm_lines = std::move(chunk_lists);
    _sm_line_starts = std::move(starts);
    _screen_map = std::move(rows);
    _logical_to_screen = LogicalToScreen();
    _map_cache_cols = c;
    _map_cache_nlines = n;
    _map_dirty = false;
    _map_built_with_folds = any_folds;
    _rebuild_sep_prefix();
    return {_screen_map, _logical_to_screen};
}

namespace {

bool has_separator(const ScreenRow& row, const std::set<int>& pagebreaks, const std::set<int>& folds) {
    return row.offset == 0 && pagebreaks.count(row.line_index) && !folds.count(row.line_index);
}

}  // namespace

void Editor::_rebuild_sep_prefix() {
    std::vector<int> prefix(_screen_map.size() + 1, 0);
    for (std::size_t k = 0; k < _screen_map.size(); ++k)
        prefix[k + 1] = prefix[k] + (has_separator(_screen_map[k], pagebreak_lines, _folded_chapters) ? 1 : 0);
    _sep_prefix = std::move(prefix);
}

// With folds about, an edit can change which of the following lines a fold hides, up to the
// next chapter header; the patch then lays out that stretch too, instead of rebuilding
// everything. Fold indices outside the replaced lines must have moved with their lines.
void Editor::_update_map_lines(int lo, int hi, int new_count) {
    const int c = std::max(1, cols());
    const int n = static_cast<int>(lines.size());
    const int d = new_count - (hi - lo);
    // A map already marked out of date may describe another document than the one before this
    // edit (undo marks it after large changes): patching would splice against stale starts.
    if (_map_dirty || _map_cache_cols != c || _sm_lines.empty() || _sm_line_starts.size() != _sm_lines.size() ||
        hi > static_cast<int>(_sm_lines.size()) || static_cast<int>(_sm_lines.size()) + d != n) {
        _map_dirty = true;
        return;
    }
    const int w = wrap_width(c);
    const bool folds = !_folded_chapters.empty() || _map_built_with_folds;
    int new_end = lo + new_count;
    bool hiding = false;
    if (folds) {
        while (new_end < n && !is_chapter_header(lines[static_cast<std::size_t>(new_end)])) ++new_end;
        int header = lo - 1;
        while (header >= 0 && !is_chapter_header(lines[static_cast<std::size_t>(header)])) --header;
        const auto f = _folded_chapters.lower_bound(std::max(header, 0));
        hiding = f != _folded_chapters.end() && *f < lo;
    }
    hi = new_end - d;
    new_count = new_end - lo;

    const int map_len = static_cast<int>(_screen_map.size());
    const int nstarts = static_cast<int>(_sm_line_starts.size());
    const int s = lo < nstarts ? _sm_line_starts[static_cast<std::size_t>(lo)] : map_len;
    const int e = hi < nstarts ? _sm_line_starts[static_cast<std::size_t>(hi)] : map_len;

    FoldWalk walk(_folded_chapters, hiding);
    std::vector<std::vector<LineChunk>> new_chunks;
    std::vector<int> new_starts;
    std::vector<ScreenRow> new_rows;
    new_chunks.reserve(static_cast<std::size_t>(new_count));
    new_starts.reserve(static_cast<std::size_t>(new_count));
    for (int line = lo; line < new_end; ++line) {
        const Line& text = lines[static_cast<std::size_t>(line)];
        const bool hidden = folds && walk.hidden(line, text);
        new_starts.push_back(s + static_cast<int>(new_rows.size()));
        std::vector<LineChunk> chunks = line_layout(line, text, hidden, _folded_chapters, w);
        for (const LineChunk& ch : chunks) new_rows.emplace_back(line, ch);
        new_chunks.push_back(std::move(chunks));
    }
    const int m = static_cast<int>(new_rows.size());

    // Rows: overwrite in place where the counts agree, so typing inside a line moves nothing else.
    const int common = std::min(m, e - s);
    // The rows are moved out; the separator count below reads only their lines and offsets.
    std::move(new_rows.begin(), new_rows.begin() + common, _screen_map.begin() + s);
    if (m > common)
        _screen_map.insert(_screen_map.begin() + s + common, std::make_move_iterator(new_rows.begin() + common),
                           std::make_move_iterator(new_rows.end()));
    else if (e - s > common)
        _screen_map.erase(_screen_map.begin() + s + common, _screen_map.begin() + e);
    if (d != 0)
        for (auto it = _screen_map.begin() + s + m; it != _screen_map.end(); ++it) it->line_index += d;

    const int old_count = hi - lo;
    const int common_lines = std::min(new_count, old_count);
    std::move(new_chunks.begin(), new_chunks.begin() + common_lines, _sm_lines.begin() + lo);
    std::copy(new_starts.begin(), new_starts.begin() + common_lines, _sm_line_starts.begin() + lo);
    if (new_count > old_count) {
        _sm_lines.insert(_sm_lines.begin() + lo + common_lines, std::make_move_iterator(new_chunks.begin() + common_lines),
                         std::make_move_iterator(new_chunks.end()));
        _sm_line_starts.insert(_sm_line_starts.begin() + lo + common_lines, new_starts.begin() + common_lines,
                               new_starts.end());
    } else if (old_count > new_count) {
        _sm_lines.erase(_sm_lines.begin() + lo + common_lines, _sm_lines.begin() + hi);
        _sm_line_starts.erase(_sm_line_starts.begin() + lo + common_lines, _sm_line_starts.begin() + hi);
    }
    if (const int r = m - (e - s); r != 0)
        for (auto it = _sm_line_starts.begin() + lo + new_count; it != _sm_line_starts.end(); ++it) *it += r;

    _splice_sep_prefix(s, e - s, new_rows);
    _map_cache_nlines = n;
    _map_built_with_folds = !_folded_chapters.empty();
}

void Editor::_splice_sep_prefix(int flat_start, int remove_count, const std::vector<ScreenRow>& new_sm_slice) {
    const auto fs = static_cast<std::size_t>(flat_start);
    const std::size_t end = fs + static_cast<std::size_t>(remove_count);
    const std::size_t m = new_sm_slice.size();
    const int base = _sep_prefix[fs];
    std::vector<int> local(m + 1, 0);
    for (std::size_t i = 0; i < m; ++i)
        local[i + 1] = local[i] + (has_separator(new_sm_slice[i], pagebreak_lines, _folded_chapters) ? 1 : 0);
    const int delta = local[m] - (_sep_prefix[end] - _sep_prefix[fs]);

    const std::size_t common = std::min(m + 1, end - fs + 1);
    for (std::size_t i = 0; i < common; ++i) _sep_prefix[fs + i] = base + local[i];
    if (m + 1 > common) {
        std::vector<int> extra;
        for (std::size_t i = common; i <= m; ++i) extra.push_back(base + local[i]);
        _sep_prefix.insert(_sep_prefix.begin() + static_cast<std::ptrdiff_t>(fs + common), extra.begin(), extra.end());
    } else if (end - fs + 1 > common) {
        _sep_prefix.erase(_sep_prefix.begin() + static_cast<std::ptrdiff_t>(fs + common),
                          _sep_prefix.begin() + static_cast<std::ptrdiff_t>(end + 1));
    }
    if (delta != 0)
        for (auto it = _sep_prefix.begin() + static_cast<std::ptrdiff_t>(fs + m + 1); it != _sep_prefix.end(); ++it)
            *it += delta;
}

int Editor::_logical_to_screen_row(int ly, int cx, const std::vector<ScreenRow>& screen_map) {
    const auto first = std::lower_bound(screen_map.begin(), screen_map.end(), ly,
                                        [](const ScreenRow& r, int line) { return r.line_index < line; });
    const auto past = std::upper_bound(first, screen_map.end(), ly,
                                       [](int line, const ScreenRow& r) { return line < r.line_index; });
    const int first_idx = static_cast<int>(first - screen_map.begin());
    if (first == past) return std::max(0, first_idx - 1);
    // Offsets rise within a line: the last row starting at or before cx holds the cursor.
    const auto after = std::upper_bound(first, past, cx, [](int col, const ScreenRow& r) { return col < r.offset; });
    return after == first ? first_idx : static_cast<int>(after - screen_map.begin()) - 1;
}

int Editor::_count_separators(const std::vector<ScreenRow>& sm, int from_sm_idx, int to_sm_idx) const {
    const int t = std::min(to_sm_idx, static_cast<int>(sm.size()));
    const int f = std::max(from_sm_idx, 0);
    if (f >= t || _sep_prefix.empty()) return 0;
    const int last = static_cast<int>(_sep_prefix.size()) - 1;
    return _sep_prefix[static_cast<std::size_t>(std::min(t, last))] - _sep_prefix[static_cast<std::size_t>(std::min(f, last))];
}

}  // namespace quorbel
