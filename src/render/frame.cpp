#include "editor/editor.hpp"

namespace quorbel {

void Editor::draw() {
    stdscr.erase();
    // The layout keeps its answer in _screen_map and _logical_to_screen itself.
    _build_screen_map();
    if (_bar_state == 0 || _bar_state == 3) _draw_titlebar();
    _draw_text();
    if (_bar_state == 0 || _bar_state == 1) _draw_statusbar();
    _place_cursor();
    stdscr.refresh();
}

}  // namespace quorbel
