// What terminal font zoom does to the terminal outside curses: escape sequences written to
// /dev/tty, the window size, and the resize signal to the program itself. A seam, so that
// tests capture the bytes instead of changing a real terminal's font.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace quorbel {

class TtyPort {
public:
    virtual ~TtyPort() = default;
    // Opens /dev/tty, writes all bytes, closes it; false when any step failed.
    virtual bool write(std::string_view bytes) = 0;
    // (columns, rows) from TIOCGWINSZ on standard output; nothing when that fails.
    virtual std::optional<std::pair<int, int>> window_size() = 0;
    // Sends SIGWINCH to the program's own process; failures are ignored.
    virtual void signal_resize() = 0;
};

TtyPort& system_tty_port();

}  // namespace quorbel
