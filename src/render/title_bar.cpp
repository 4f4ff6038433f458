/*
 * Composes the top row from the file's name, the zoom and the active modes, then fits it to the
 * screen's width. Only the last part of the path is shown.
 */
#include "config/constants.hpp"
#include "core/color_pairs.hpp"
#include "core/utf8.hpp"
#include "editor/editor.hpp"
#include "ui/screen_text.hpp"

#include <string>

namespace quorbel {

std::u32string Editor::_title_text() const {
    std::u32string name = U"[No Name]";
    if (filepath_ && !filepath_->empty()) {
        const std::size_t slash = filepath_->rfind('/');
        name = utf8_decode(slash == std::string::npos ? *filepath_ : filepath_->substr(slash + 1));
    }
    const std::u32string zoom = U"zoom " + font_zoom_->zoom_label();
    std::u32string flags;
    if (cur_fmt_ & FMT_BOLD) flags += U" │ B";
    if (cur_fmt_ & FMT_ITALIC) flags += U" │ I";
    if (typewriter_) flags += U" │ TW";
    // Both forms of the modified mark take two cells, so the rest doesn't shift when the text is
    // changed or saved.
    return U" Quorbel " + utf8_decode(PROGRAM_VERSION) + U" │ " + name + (modified_ ? U" *" : U"  ") + U"│ " + zoom + flags +
           U" │";
}

void Editor::_draw_titlebar() {
    put_on_screen(stdscr, 0, 0, fit_text(_title_text(), cols()), attr_pair(PAIR_BAR));
}

}  // namespace quorbel
