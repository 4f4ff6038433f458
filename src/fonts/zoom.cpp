// The editor's side of font zoom: the three zoom commands, the first zoom at start and the
// start-up font put back at exit, all through the one font zoom the editor holds.
#include "editor/editor.hpp"
#include "fonts/console_detect.hpp"

namespace quorbel {

void Editor::_init_font_zoom() {
    on_console_ = on_linux_console();
    font_zoom_ = make_font_zoom(on_console_, settings_);
    font_zoom_->apply_startup();
}

void Editor::_show_zoom_report(FontZoom::Report report) {
    if (report.notice)
        _mid_notice(report.text);
    else
        _show_message(std::move(report.text));
}

void Editor::font_increase() { _show_zoom_report(font_zoom_->zoom_in()); }
void Editor::font_decrease() { _show_zoom_report(font_zoom_->zoom_out()); }
void Editor::font_reset() { _show_zoom_report(font_zoom_->zoom_reset()); }
void Editor::_restore_startup_font() { font_zoom_->restore_startup(); }

}  // namespace quorbel
