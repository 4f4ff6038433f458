#include "input/terminal_session.hpp"

#include "fonts/font_system.hpp"
#include "input/cursor_shape.hpp"

#include <unistd.h>

namespace quorbel {
namespace {

// The flag of the one live session; null outside a session, so the handler never writes into
// an editor that is gone.
volatile std::sig_atomic_t* volatile g_resize_flag = nullptr;

extern "C" void on_sigwinch(int) {
    if (volatile std::sig_atomic_t* flag = g_resize_flag) *flag = 1;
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

// Failures are ignored: the terminal keeps its cursor.
void send_cursor_shape(bool on_console, int value) { font_system().tty->write(cursor_shape_request(on_console, value)); }

}  // namespace

TerminalSession::TerminalSession(Screen& screen, Setup setup) : setup_(std::move(setup)) {
    const int fd = STDIN_FILENO;
    termios saved{};
    if (tcgetattr(fd, &saved) == 0) {
        old_termios_ = std::make_pair(fd, saved);
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
        tcsetattr(fd, TCSANOW, &raw);
    }
    old_sigtstp_ = install(SIGTSTP, on_sigtstp);
    *setup_.resize_flag = 0;
    g_resize_flag = setup_.resize_flag;
    old_sigwinch_ = install(SIGWINCH, on_sigwinch);

    screen.set_raw_mode(true);
    send_cursor_shape(setup_.on_console, setup_.cursor_shape);
}

TerminalSession::~TerminalSession() { restore(); }

void TerminalSession::restore() {
    if (restored_) return;
    restored_ = true;
    if (old_termios_) tcsetattr(old_termios_->first, TCSANOW, &old_termios_->second);
    if (old_sigtstp_) sigaction(SIGTSTP, &*old_sigtstp_, nullptr);
    if (old_sigwinch_) sigaction(SIGWINCH, &*old_sigwinch_, nullptr);
    g_resize_flag = nullptr;
    try {
        if (setup_.restore_font) setup_.restore_font();
    } catch (...) {
        // The font stays as it is; the cursor and the rest are restored all the same.
    }
    // The default shape goes back whether or not the shape set at start took.
    try {
        send_cursor_shape(setup_.on_console, 0);
    } catch (...) {
    }
}

}  // namespace quorbel
