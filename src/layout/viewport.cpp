#include "core/cells.hpp"
#include "editor/editor.hpp"
#include "layout/bars.hpp"
#include "layout/wrap.hpp"

#include <algorithm>

namespace quorbel {

int Editor::edit_rows() const { return rows() - bar_rows(bar_state_); }

int Editor::_first_row_at_display_line(const ScreenRows& sm, int t) const {
    int lo = 0;
    int hi = static_cast<int>(sm.size());
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (mid + _count_separators(sm, 0, mid) < t) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

void Editor::_ensure_cursor_visible() {
    const ScreenRows& sm = _build_screen_map();
    const int n = static_cast<int>(sm.size());
    const int c = _logical_to_screen_row(cy_, cx_, sm);
    const int p = c + _count_separators(sm, 0, c + 1);
    scroll_y_ = std::clamp(scroll_y_, 0, std::max(0, n - 1));
    if (typewriter_) {
        const int t = p - std::max(0, edit_rows() - 2);
        scroll_y_ = t <= 0 ? 0 : _first_row_at_display_line(sm, t);
    } else {
        // Fewer than one text row still has to show the cursor's row, not the row after it.
        const int height = std::max(1, edit_rows());
        const int top = scroll_y_ + _count_separators(sm, 0, scroll_y_);
        const int e = c == n - 1 ? 1 : 0;
        if (p < top) scroll_y_ = c;
        else if (p + e >= top + height) scroll_y_ = _first_row_at_display_line(sm, p + e - height + 1);
    }
    // A separator above the cursor's row on a one-row view must not push that row out of the view.
    scroll_y_ = std::min(scroll_y_, c);
}

void Editor::_place_cursor() {
    const ScreenRows& sm = _build_screen_map();
    const int n = static_cast<int>(sm.size());
    const int c = _logical_to_screen_row(cy_, cx_, sm);
    const int o = c < n ? sm[static_cast<std::size_t>(c)].offset : 0;
    // In typewriter mode the text area puts the cursor's row on the typewriter row whatever the
    // scroll position, also in a frame drawn before the view was scrolled.
    int y = typewriter_ ? std::max(0, edit_rows() - 2) : c - scroll_y_ + _count_separators(sm, scroll_y_, c + 1);
    if (title_bar_shown(bar_state_)) ++y;
    int x = cx_ - o + TEXT_MARGIN;
    if (cy_ >= 0 && cy_ < static_cast<int>(lines().size())) {
        // The cursor stands on its character's cell: the row's text before it is counted in cells.
        const Line& line = lines()[static_cast<std::size_t>(cy_)];
        const std::size_t from = std::min(static_cast<std::size_t>(std::max(0, o)), line.size());
        const std::size_t to = std::clamp(static_cast<std::size_t>(std::max(0, cx_)), from, line.size());
        x = TEXT_MARGIN;
        line.for_each_piece(from, to - from, [&](std::u32string_view piece) { x += cells_of(piece); });
        if (c < n && o > 0 && is_list_item(line)) x += LIST_INDENT;
    }
    const int bottom = status_bar_shown(bar_state_) ? rows() - 1 : rows();
    if (y >= 0 && y < bottom && x >= 0 && x < cols()) stdscr.move_cursor(y, x);
}

void Editor::do_toggle_bars() {
    bar_state_ = (bar_state_ + 1) % 4;
    _invalidate_map();
    _ensure_cursor_visible();
}

void Editor::do_typewriter_toggle() {
    typewriter_ = !typewriter_;
    _show_message(std::u32string(U"Typewriter mode ") + (typewriter_ ? U"ON" : U"off"));
    settings_.remember("typewriter", std::string(typewriter_ ? "yes" : "no"));
    _ensure_cursor_visible();
}

}  // namespace quorbel
