// The editor's side of font zoom: the three zoom commands, the first zoom at start and the
// start-up font put back at exit, all through the one font zoom the editor holds.
#include "editor/editor.hpp"
#include "fonts/console_detect.hpp"

namespace quorbel {

void Editor::_init_font_zoom() {
    _on_console = on_linux_console();
    font_zoom = make_font_zoom(_on_console, settings_);
    font_zoom->apply_startup();
}

void Editor::_show_zoom_report(FontZoom::Report report) {
    if (report.notice)
        _mid_notice(report.text);
    else
        _show_message(std::move(report.text));
}

void Editor::font_increase() { _show_zoom_report(font_zoom->zoom_in()); }
void Editor::font_decrease() { _show_zoom_report(font_zoom->zoom_out()); }
void Editor::font_reset() { _show_zoom_report(font_zoom->zoom_reset()); }
void Editor::_restore_startup_font() { font_zoom->restore_startup(); }

}  // namespace quorbel
