// The terminal as the editor needs it while editing, and back as it was at exit: signal
// characters as plain bytes, the program's resize and suspend handlers, the cursor shape.
#include "config/settings.hpp"
#include "core/text.hpp"
#include "core/utf8.hpp"
#include "editor/editor.hpp"
#include "fonts/font_system.hpp"

#include <string>

#include <unistd.h>

namespace quorbel {
namespace {

// The editor whose resize flag the handler sets; there is only ever one.
Editor* g_resize_target = nullptr;

extern "C" void on_sigwinch(int) {
    if (g_resize_target != nullptr) g_resize_target->_sigwinch_pending = 1;
}

extern "C" void on_sigtstp(int) {}

// Installed without SA_RESTART so that a blocking key read returns when the signal arrives.
std::optional<struct sigaction> install(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    struct sigaction old {};
    if (sigaction(sig, &action, &old) != 0) return std::nullopt;
    return old;
}

std::u32string lower_text(const SettingValue* v) {
    if (v == nullptr) return U"block";
    const auto* text = std::get_if<std::string>(v);
    if (text == nullptr) return U"";
    return lower_case(utf8_decode(*text));
}

// The Linux console's own cursor request: 6 block or 2 underline, plus 16 for a steady
// cursor; 0 gives the console's default.
int console_cursor_value() {
    const std::u32string type = lower_text(load_config().find("cursor_type"));
    const int base = (type == U"underline" || type == U"bar") ? 2 : 6;
    const SettingValue* blink = load_config().find("cursor_blink");
    const bool blinking = blink == nullptr || setting_truth(*blink);
    return blinking ? base : base + 16;
}

void send_cursor_shape(bool on_console, int value) {
    const std::string seq = on_console ? "\x1b[?" + std::to_string(value) + "c"
                                       : "\x1b[" + std::to_string(value) + " q";
    font_system().tty->write(seq);  // failures are ignored: the terminal keeps its cursor
}

}  // namespace

void Editor::_setup_terminal() {
    _old_termios.reset();
    const int fd = STDIN_FILENO;
    termios saved{};
    if (tcgetattr(fd, &saved) == 0) {
        _old_termios = std::make_pair(fd, saved);
        termios raw{};
        if (tcgetattr(fd, &raw) == 0) {
            raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
            tcsetattr(fd, TCSANOW, &raw);
        }
    }
    _old_sigtstp = install(SIGTSTP, on_sigtstp);
    _sigwinch_pending = 0;
    g_resize_target = this;
    _old_sigwinch = install(SIGWINCH, on_sigwinch);

    _patch_esc_map_from_terminfo();
    stdscr.set_raw_mode(true);

    send_cursor_shape(_on_console, _on_console ? console_cursor_value() : _cursor_decscusr);
}

void Editor::_restore_terminal() {
    if (_old_termios) tcsetattr(_old_termios->first, TCSANOW, &_old_termios->second);
    if (_old_sigtstp) sigaction(SIGTSTP, &*_old_sigtstp, nullptr);
    if (_old_sigwinch) sigaction(SIGWINCH, &*_old_sigwinch, nullptr);
}

void Editor::_apply_resize() {
    _sigwinch_pending = 0;
    int r = 0, c = 0;
    stdscr.query_size(r, c);
    if (r > 0 && c > 0) stdscr.resize(r, c);
    _invalidate_map();
}

// The default shape goes back whether or not the shape set at start took.
void Editor::_reset_cursor_shape() { send_cursor_shape(_on_console, 0); }

}  // namespace quorbel
