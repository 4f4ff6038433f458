// The exit command: the unsaved-changes question, then the terminal as it was before editing.
#include "editor/editor.hpp"
#include "input/exit_request.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace quorbel {
namespace {

// Runs once the process ends, after curses has restored the screen, so the shell prompt
// comes back on a clean terminal.
// It writes to the program's own terminal, so it inherits all three standard streams.
void clear_screen_at_exit() {
    char name[] = "clear";
    char* argv[] = {name, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "clear", nullptr, nullptr, argv, environ) != 0) return;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

void Editor::do_exit() {
    if (modified) {
        // Enter alone answers nothing here: a slip of the finger must not throw work away.
        const auto answer = _mid_prompt(U"Unsaved changes. Save before exit? [y/n/c]", 1, U"ync", EmptyAnswer::refused);
        const char32_t a = (answer && !answer->empty()) ? static_cast<char32_t>(std::tolower(static_cast<int>((*answer)[0]))) : U'c';
        if (a == U'c') {
            _show_message(U"Exit cancelled.");
            return;
        }
        if (a == U'y') {
            do_save();
            if (modified) return;
        }
    }
    _restore_terminal();
    _restore_startup_font();
    _reset_cursor_shape();
    static const bool registered = std::atexit(clear_screen_at_exit) == 0;
    (void)registered;
    throw ExitRequest{};
}

}  // namespace quorbel
