/*
 * Paints the whole file chooser from its state: title, list, optional name field and footer.
 * Painting also writes back to the state: it sets list_rows, which the paging keys use as their
 * step, and moves top so that the selected row is in view.
 */
#include "core/color_pairs.hpp"
#include "core/utf8.hpp"
#include "editor/editor.hpp"
#include "files/file_browser.hpp"
#include "ui/screen_text.hpp"

#include <algorithm>

namespace quorbel {

namespace {

constexpr std::u32string_view FIELD_LABEL = U" Filename: ";
constexpr std::u32string_view EMPTY_LIST_TEXT = U"(no .odt/.txt/.md/.fountain files or subdirectories here)";

std::u32string entry_row(const BrowserEntry& e, bool selected, int name_width) {
    std::u32string name = utf8_decode(e.name);
    if (e.is_dir) name += U'/';
    // Widths are counted in screen cells, not code points; one cell is kept back for the ellipsis.
    if (cells_of(name) > name_width) name = fit_text(name, name_width - 1) + U'\u2026';
    name = fit_text(name, name_width);
    std::u32string size = e.size_text;
    if (size.size() < 7) size.insert(0, 7 - size.size(), U' ');
    std::u32string row = selected ? U">" : U" ";
    row += U"  " + name + U"  " + size + U"  " + e.mtime_text;
    return row;
}

std::u32string footer_text(const FileBrowserState& st) {
    // A pending typeahead takes the place of the key hints.
    if (!st.typeahead.empty()) return U" Filter: " + st.typeahead + U"_";
    if (!st.allow_new_name) return U" \u2191\u2193 move   Enter/\u2192 open   \u2190/Bksp parent   ESC cancel";
    if (st.focus == BrowserFocus::fname) return U" Type filename   Enter confirm   Tab back to list   ESC cancel";
    return U" \u2191\u2193 move   Enter enter dir/use name   Tab edit filename   ESC cancel";
}

}  // namespace

void Editor::_draw_file_browser(FileBrowserState& st) {
    stdscr.erase();
    const int h = rows();
    const int w = cols();
    // The title and footer take two rows, and the name field a third when it is shown.
    st.list_rows = st.allow_new_name ? h - 3 : h - 2;
    // The 30 cells are the rest of a row: marker 1, gaps of 2 three times, size 7, time 16. Below
    // 40 columns the name keeps 10 cells and cut_text trims the row.
    const int name_width = std::max(10, w - 30);

    put_on_screen(stdscr, 0, 0, fit_text(U" " + st.title_prefix + U": " + utf8_decode(st.current_dir), w),
                  attr_pair(PAIR_BAR));

    if (st.entries.empty()) {
        put_on_screen(stdscr, 1, 2, EMPTY_LIST_TEXT, ATTR_NORMAL);
    } else {
        // Scrolls no further than needed: with top 0 and 10 rows, selecting 12 makes top 3,
        // showing 3 to 12.
        if (st.selected < st.top)
            st.top = st.selected;
        else if (st.selected >= st.top + st.list_rows)
            st.top = st.selected - st.list_rows + 1;
        for (int i = 0; i < st.list_rows; ++i) {
            const int index = st.top + i;
            if (index < 0) continue;
            if (index >= static_cast<int>(st.entries.size())) break;
            const bool selected = index == st.selected;
            put_on_screen(stdscr, i + 1, 0,
                          cut_text(entry_row(st.entries[static_cast<std::size_t>(index)], selected, name_width), w),
                          selected ? attr_pair(PAIR_HIGHLIGHT) : ATTR_NORMAL);
        }
    }

    const bool in_field = st.allow_new_name && st.focus == BrowserFocus::fname;
    const FieldRow field = field_row(FIELD_LABEL, st.name.text(), st.name.cursor(), w, w - 1);
    if (st.allow_new_name)
        put_on_screen(stdscr, h - 2, 0, field.text, attr_pair(in_field ? PAIR_HIGHLIGHT : PAIR_INPUT));
    put_on_screen(stdscr, h - 1, 0, fit_text(footer_text(st), w), attr_pair(PAIR_INPUT));

    // The cursor cell is painted after the field row, which would otherwise cover it.
    if (in_field) {
        put_on_screen(stdscr, h - 2, field.cursor_cell, field.under, attr_pair(PAIR_HIGHLIGHT) | ATTR_REVERSE);
        stdscr.set_cursor_visible(1);
        if (on_screen(stdscr, h - 2, field.cursor_cell)) stdscr.move_cursor(h - 2, field.cursor_cell);
    } else {
        stdscr.set_cursor_visible(0);
    }
    stdscr.refresh();
}

}  // namespace quorbel
