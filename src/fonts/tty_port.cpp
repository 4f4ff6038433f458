/*
 * Reaches the real terminal through system calls, with no state kept between calls. Output goes to
 * the controlling terminal, whereas the size is asked of standard output.
 */
#include "fonts/tty_port.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace quorbel {

namespace {

class SystemTtyPort : public TtyPort {
public:
    bool write(std::string_view bytes) override {
        int fd = ::open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return false;
        bool ok = true;
        // A write may take part of the data: if 12 of 20 bytes go out, the next pass sends the
        // other 8. An interrupted call is retried, and a result of 0 counts as failure so the loop
        // cannot run forever.
        while (!bytes.empty()) {
            ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = false;
                break;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        if (::close(fd) != 0) ok = false;
        return ok;
    }

    std::optional<std::pair<int, int>> window_size() override {
        struct winsize ws {};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return std::nullopt;
        return std::pair<int, int>{ws.ws_col, ws.ws_row};
    }

    void signal_resize() override { ::kill(::getpid(), SIGWINCH); }
};

}  // namespace

TtyPort& system_tty_port() {
    // Created at the first call and shared by later ones.
    static SystemTtyPort port;
    return port;
}

}  // namespace quorbel
