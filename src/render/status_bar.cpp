/*
 * Builds the bottom row of the screen from the editor's state on each draw. _status_text picks
 * what to say, and _draw_statusbar fits it into the cells the battery label leaves free. A pending
 * command key outranks a message, and a message outranks the position line.
 */
#include "core/color_pairs.hpp"
#include "core/text.hpp"
#include "core/utf8.hpp"
#include "editor/editor.hpp"
#include "ui/screen_text.hpp"

#include <string>

#include <unistd.h>

namespace quorbel {
namespace {

constexpr std::u32string_view COMMAND_HINT = U" CMD — press a command key, or press action key again to cancel";

}  // namespace

std::u32string Editor::_terminal_kind_label() const {
    if (!on_console_) return utf8_decode(font_zoom_->terminal_kind());
    // Null when standard input is not a terminal; otherwise "/dev/tty1" is shown as "console
    // tty1".
    const char* tty = ::ttyname(0);
    if (tty == nullptr) return U"console";
    const std::string_view path(tty);
    const std::size_t slash = path.rfind('/');
    return U"console " + utf8_decode(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::u32string Editor::_status_text() {
    if (action_mode_) return std::u32string(COMMAND_HINT);
    if (!message_.empty()) return U" " + message_;
    const long long n = static_cast<long long>(lines().size());
    const long long percent = n <= 1 ? 100 : 100LL * cy_ / (n - 1);
    return U" Ln " + number_text(cy_ + 1) + U"/" + number_text(n) + U" (" + number_text(percent) + U"%) │ Col " + number_text(cx_ + 1) +
           U" │ " + group_thousands(_word_count()) + U" words │ " + _key_name(key_help_) + U"=help │ [" +
           _terminal_kind_label() + U"] │";
}

void Editor::_draw_statusbar() {
    const int width = cols();
    const std::u32string battery = U" " + battery_label(power_supply_dir_) + U" ";
    const int battery_cells = cells_of(battery);
    // The battery is left out when it would leave no cell for the text.
    const std::u32string text = battery_cells < width ? fit_text(_status_text(), width - battery_cells) + battery
                                                      : fit_text(_status_text(), width);
    put_on_screen(stdscr, rows() - 1, 0, text, attr_pair(PAIR_BAR));
}

}  // namespace quorbel
