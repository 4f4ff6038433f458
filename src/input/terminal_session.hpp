// Everything the editor changes about the terminal when its main loop starts (input modes,
// the suspend and resize handlers, the cursor shape) and the font applied at start, put back
// exactly once however editing ends: the exit command, a termination signal, a lost terminal
// or a failure.
#pragma once

#include "core/screen.hpp"

#include <csignal>
#include <functional>
#include <optional>
#include <utility>

#include <termios.h>

namespace quorbel {

class TerminalSession {
public:
    struct Setup {
        // Set by the resize handler while the session lives; never touched after it.
        volatile std::sig_atomic_t* resize_flag;
        bool on_console;
        int cursor_shape;                   // the request's value (cursor_shape_request)
        std::function<void()> restore_font;  // puts the start-up font back
    };

    // Signal characters become plain bytes, the program's suspend and resize handlers go in,
    // the screen goes raw and the cursor takes its shape.
    TerminalSession(Screen& screen, Setup setup);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Terminal attributes, handlers, font and cursor shape as they were; every step runs even
    // when one before it failed. Later calls do nothing.
    void restore();

private:
    Setup setup_;
    bool restored_ = false;
    std::optional<std::pair<int, termios>> old_termios_;
    std::optional<struct sigaction> old_sigtstp_;
    std::optional<struct sigaction> old_sigwinch_;
};

}  // namespace quorbel
