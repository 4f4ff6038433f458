#include "editor/editor.hpp"

#include "core/text.hpp"
#include "core/key_codes.hpp"
#include "select/occurrences.hpp"

#include <string>

namespace quorbel {

namespace {

constexpr auto npos = std::u32string::npos;

}  // namespace

void Editor::do_find() {
    if (!_ask_search_term(U"Find cancelled.")) return;
    _find_next(cy_, cx_ + 1);
    _find_navigate_loop();
}

void Editor::_find_next(int start_row, int start_col) { _find_step(start_row, start_col, true); }

void Editor::_find_prev(int start_row, int start_col) { _find_step(start_row, start_col, false); }

// Each line is searched once, from the start position on in the direction of the search; the
// start line's other part comes last, after the wrap, so an occurrence on the far side of the
// cursor (or under it, when it is the only one) is still found.
void Editor::_find_step(int start_row, int start_col, bool forward) {
    const std::u32string& term = search_term_;
    const int n = static_cast<int>(lines().size());
    if (term.empty()) return;
    const int row = ((start_row % n) + n) % n;
    for (int k = 0; k <= n; ++k) {
        const int r = ((forward ? row + k : row - k) % n + n) % n;
        const Line& line = lines()[static_cast<std::size_t>(r)];
        std::size_t pos = npos;
        if (k > 0)
            pos = forward ? next_occurrence(line, term) : prev_occurrence(line, term);
        else if (forward)
            pos = next_occurrence(line, term, static_cast<std::size_t>(std::max(start_col, 0)));
        else if (start_col >= 0)
            pos = prev_occurrence(line, term, static_cast<std::size_t>(start_col));
        // Back at the start line, only its part not searched at first counts.
        if (k == n && pos != npos && (forward ? static_cast<long long>(pos) >= start_col : static_cast<long long>(pos) <= start_col))
            pos = npos;
        if (pos != npos) {
            _show_found(r, static_cast<int>(pos));
            return;
        }
    }
    _show_message(U"'" + term + U"' not found.");
}

void Editor::_show_found(int row, int col) {
    // A match in a folded body opens its chapter.
    _set_cursor(row, col);
    _sync_cur_fmt();
    _ensure_cursor_visible();
    _show_message(U"Found '" + search_term_ + U"' at line " + number_text(row + 1) + U"  (\u2190 prev  \u2192 next)");
}

void Editor::_find_navigate_loop() {
    while (!search_term_.empty()) {
        draw();
        const int key = _read_key();
        if (key == KEY_RIGHT) {
            _find_next(cy_, cx_ + 1);
        } else if (key == KEY_LEFT) {
            _find_prev(cy_, cx_ - 1);
        } else {
            // The key that ended navigation is the main loop's to handle; -1 is no key.
            pending_main_ch_ = key;
            return;
        }
    }
}

}  // namespace quorbel
