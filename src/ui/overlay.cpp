/*
 * Shows a titled list of lines over the whole screen, word-wrapped and scrollable, until a key
 * that does not scroll is pressed, and returns that key to the caller. Each pass of the loop lays
 * the text out for the current screen size, draws title, body and footer, then waits for one key.
 * The scroll position is kept in overlay_top_ between passes and goes back to 0 on return.
 */
#include "core/color_pairs.hpp"
#include "editor/editor.hpp"
#include "core/key_codes.hpp"
#include "ui/screen_text.hpp"
#include "ui/word_wrap.hpp"

#include <algorithm>

namespace quorbel {

namespace {

std::u32string_view scroll_hint(bool rows_above, bool rows_below) {
    if (rows_above && rows_below) return U"\u2191\u2193 PgUp PgDn scroll";
    if (rows_above) return U"\u2191 PgUp scroll up";
    if (rows_below) return U"\u2193 PgDn scroll down";
    return U"";
}

}  // namespace

int Editor::_overlay_scroll(std::u32string_view title_str, const std::vector<std::u32string>& lines_in) {
    // Every pass measures, wraps and clamps afresh, so a resize shows at the next pass.
    for (;;) {
        const int height = rows();
        const int width = cols();
        // Body text starts at column 2 and leaves the last column blank: 80 columns give 77 cells,
        // columns 2 to 78.
        const int text_width = std::max(width - 3, 1);
        const std::vector<std::u32string> wrapped = wrap_words(lines_in, text_width);
        const int row_count = static_cast<int>(wrapped.size());
        const int body_height = std::max(height - 2, 0);
        // The last top row that still fills the body: 50 rows on a 24-row screen have a body of 22
        // and stop at 28.
        const int last_top = std::max(0, row_count - body_height);
        const int top = std::clamp(overlay_top_, 0, last_top);

        stdscr.erase();
        put_on_screen(stdscr, 0, 0, fit_text(U" " + std::u32string(title_str), width), attr_pair(PAIR_BAR));
        for (int i = 0; i < body_height && top + i < row_count; ++i) {
            const std::u32string_view row = wrapped[static_cast<std::size_t>(top + i)];
            // wrap_words leaves a word longer than the width uncut, so its row is cut here.
            put_on_screen(stdscr, 1 + i, 2, cut_text(row, text_width), ATTR_NORMAL);
        }
        std::u32string footer = U" Press any key to return";
        const std::u32string_view hint = scroll_hint(top > 0, top + body_height < row_count);
        if (!hint.empty()) {
            footer += U"   ";
            footer += hint;
        }
        put_on_screen(stdscr, height - 1, 0, fit_text(footer, width), attr_pair(PAIR_INPUT));
        stdscr.refresh();

        const int key = _read_key();
        if (key == KEY_RESIZE) {
            overlay_top_ = top;
        } else if (key == KEY_UP || key == 'k') {
            overlay_top_ = std::max(0, top - 1);
        } else if (key == KEY_DOWN || key == 'j') {
            overlay_top_ = std::min(last_top, top + 1);
        } else if (key == KEY_PPAGE) {
            overlay_top_ = std::max(0, top - body_height);
        } else if (key == KEY_NPAGE) {
            overlay_top_ = std::min(last_top, top + body_height);
        } else if (key == KEY_HOME) {
            overlay_top_ = 0;
        } else if (key == KEY_END) {
            overlay_top_ = last_top;
        } else {
            overlay_top_ = 0;
            return key;
        }
    }
}

}  // namespace quorbel
