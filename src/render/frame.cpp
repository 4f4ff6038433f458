#include "editor/editor.hpp"
#include "layout/bars.hpp"

namespace quorbel {

void Editor::draw() {
    stdscr.erase();
    // The map catches up on the changes since the last frame here.
    _build_screen_map();
    if (title_bar_shown(bar_state_)) _draw_titlebar();
    _draw_text();
    if (status_bar_shown(bar_state_)) _draw_statusbar();
    _place_cursor();
    stdscr.refresh();
}

}  // namespace quorbel
