// The editor's side of font zoom: the three zoom commands, the zoom level kept in the
// settings, the first zoom at start and the start-up font put back at exit.
#include "config/settings.hpp"
#include "core/utf8.hpp"
#include "editor/editor.hpp"
#include "fonts/console_detect.hpp"

#include <algorithm>

namespace quorbel {

namespace {
std::u32string points(int size) { return utf8_decode(std::to_string(size) + "pt"); }
}  // namespace

void Editor::_init_font_zoom() {
    _on_console = on_linux_console();
    if (_on_console) {
        console_font_ctrl = std::make_unique<ConsoleFontCtrl>(_settings);
        font_ctrl.reset();
        font_size = 0;
        _startup_console_font_idx = console_font_ctrl->_idx;
        // A failure at start is silent.
        if (console_font_ctrl->available()) console_font_ctrl->_apply();
        return;
    }
    console_font_ctrl.reset();
    font_ctrl = std::make_unique<FontCtrl>();
    font_size = saved_font_size(_settings.values()).value_or(FONT_SIZE_DEFAULT);
    _startup_font_size = font_size;
    font_ctrl->set_size(font_size);
}

void Editor::font_increase() {
    if (_on_console) {
        _show_message(utf8_decode(console_font_ctrl->increase()));
        return;
    }
    if (font_size >= FONT_SIZE_MAX) {
        _show_message(U"Already at maximum zoom (" + points(FONT_SIZE_MAX) + U")");
        return;
    }
    _zoom_terminal(std::min(FONT_SIZE_MAX, font_size + FONT_SIZE_STEP), U"Zoom not available — use Ctrl+= in foot");
}

void Editor::font_decrease() {
    if (_on_console) {
        _show_message(utf8_decode(console_font_ctrl->decrease()));
        return;
    }
    if (font_size <= FONT_SIZE_MIN) {
        _show_message(U"Already at minimum zoom (" + points(FONT_SIZE_MIN) + U")");
        return;
    }
    _zoom_terminal(std::max(FONT_SIZE_MIN, font_size - FONT_SIZE_STEP), U"Zoom not available — use Ctrl+- in foot");
}

// font_size follows only a zoom that the terminal took, so the title bar and the settings
// never claim a size that is not shown.
void Editor::_zoom_terminal(int size, std::u32string_view refusal) {
    if (!font_ctrl->set_size(size)) {
        _mid_notice(refusal);
        return;
    }
    font_size = size;
    _persist_font();
    _show_message(U"Zoom: " + points(font_size));
}

void Editor::font_reset() {
    if (_on_console) {
        _show_message(utf8_decode(console_font_ctrl->reset()));
        return;
    }
    if (!font_ctrl->reset(FONT_SIZE_DEFAULT)) {
        _mid_notice(U"Zoom not available — use Ctrl+0 in foot");
        return;
    }
    font_size = FONT_SIZE_DEFAULT;
    _persist_font();
    _show_message(U"Zoom reset to " + points(FONT_SIZE_DEFAULT));
}

void Editor::_persist_font() { _settings.remember("font_size", std::int64_t{font_size}); }

void Editor::_restore_startup_font() {
    if (_on_console) {
        if (!console_font_ctrl || !console_font_ctrl->available()) return;
        const std::string path = console_font_ctrl->_fonts.at(static_cast<std::size_t>(_startup_console_font_idx)).path;
        if (!console_font_ctrl->_setfont(path)) console_font_ctrl->_ioctl(path);
        return;
    }
    if (!font_ctrl) return;
    if (font_ctrl->kind() == "kitty")
        font_ctrl->reset();
    else
        font_ctrl->set_size(_startup_font_size);
}

}  // namespace quorbel
