#include "editor/editor.hpp"

namespace quorbel {

void Editor::draw() {
    stdscr.erase();
    // The map catches up on the changes since the last frame here.
    _build_screen_map();
    if (_bar_state == 0 || _bar_state == 3) _draw_titlebar();
    _draw_text();
    if (_bar_state == 0 || _bar_state == 1) _draw_statusbar();
    _place_cursor();
    stdscr.refresh();
}

}  // namespace quorbel
