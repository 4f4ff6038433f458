#include "core/key_codes.hpp"
#include "editor/editor.hpp"
#include "layout/chapters.hpp"

#include <algorithm>

namespace quorbel {

namespace {

int length(const Line& line) { return static_cast<int>(line.size()); }

}  // namespace

// The cursor never rests on hidden text: a step from line to line passes a folded chapter's
// body whole.
int Editor::_line_before(int ly) const {
    const int t = ly - 1;
    if (t < 0) return -1;
    return _folded_header_above(t).value_or(t);
}

int Editor::_line_after(int ly) const {
    const int n = static_cast<int>(lines().size());
    int t = ly + 1;
    if (t < n && _folded_header_above(t))
        while (t < n && !is_chapter_header(lines()[static_cast<std::size_t>(t)])) ++t;
    return t < n ? t : -1;
}

void Editor::move(int key) {
    switch (key) {
    case KEY_LEFT:
        preferred_col_.reset();
        if (cx_ > 0) {
            --cx_;
        } else if (const int t = _line_before(cy_); t >= 0) {
            cy_ = t;
            cx_ = length(lines()[t]);
        }
        break;
    case KEY_RIGHT:
        preferred_col_.reset();
        if (cx_ < length(lines()[cy_])) {
            ++cx_;
        } else if (const int t = _line_after(cy_); t >= 0) {
            cy_ = t;
            cx_ = 0;
        }
        break;
    case KEY_UP:
    case KEY_DOWN: {
        const ScreenRows& map = _build_screen_map();
        const int n = static_cast<int>(map.size());
        const int r = _logical_to_screen_row(cy_, cx_, map);
        const int target = key == KEY_UP ? r - 1 : r + 1;
        if (target < 0 || target >= n || r >= n) break;
        if (!preferred_col_) preferred_col_ = cx_ - map[r].offset;
        const ScreenRow& row = map[target];
        // A row that ends at a hard cut has no position of its own after its last character:
        // that position is the next row's first, so the cursor stops one short of it.
        int row_end = row.offset + row.length;
        if (target + 1 < n && map[target + 1].line_index == row.line_index)
            row_end = std::min(row_end, map[target + 1].offset - 1);
        cy_ = row.line_index;
        cx_ = std::min({row.offset + *preferred_col_, row_end, length(lines()[cy_])});
        break;
    }
    case KEY_HOME:
        preferred_col_.reset();
        cx_ = 0;
        break;
    case KEY_END:
        preferred_col_.reset();
        cx_ = length(lines()[cy_]);
        break;
    case KEY_PPAGE:
    case KEY_NPAGE: {
        const ScreenRows& map = _build_screen_map();
        const int n = static_cast<int>(map.size());
        const int r = _logical_to_screen_row(cy_, cx_, map);
        if (r >= n) break;
        if (!preferred_col_) preferred_col_ = cx_ - map[r].offset;
        // A terminal too short for any text row still pages by one row.
        const int step = std::max(1, edit_rows());
        const int target = std::clamp(key == KEY_PPAGE ? r - step : r + step, 0, n - 1);
        cy_ = map[target].line_index;
        cx_ = std::min(map[target].offset + *preferred_col_, length(lines()[cy_]));
        break;
    }
    default:
        break;
    }
    _sync_cur_fmt();
}

void Editor::_word_left() {
    if (cx_ == 0) {
        if (const int t = _line_before(cy_); t >= 0) {
            cy_ = t;
            cx_ = length(lines()[t]);
        }
        return;
    }
    const Line& s = lines()[cy_];
    int c = cx_;
    while (c > 0 && s[c - 1] == U' ') --c;
    while (c > 0 && s[c - 1] != U' ') --c;
    cx_ = c;
}

void Editor::_word_right() {
    const Line& s = lines()[cy_];
    const int n = static_cast<int>(s.size());
    int c = cx_;
    if (c >= n) {
        if (const int t = _line_after(cy_); t >= 0) {
            cy_ = t;
            cx_ = 0;
        }
        return;
    }
    while (c < n && s[c] != U' ') ++c;
    while (c < n && s[c] == U' ') ++c;
    cx_ = c;
}

}  // namespace quorbel
