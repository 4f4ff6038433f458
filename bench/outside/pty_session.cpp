/*
 * Runs one program on a pseudo-terminal and turns what it prints into a VtScreen, with a time for
 * each event. The constructor opens the terminal and spawns the program; after that the sending
 * and waiting methods are loops around pump, which reads one block, feeds the screen, sends back
 * the screen's replies and notices the program's end. The flags reaped_ and output_closed_ are
 * separate, since output can still be waiting after the process has ended. Output is read only
 * inside these calls, so the program can block if nobody pumps.
 */
#include "outside/pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quorbel::outside {

namespace {

// The pointers borrow from the strings, which must outlive the result. The closing nullptr is how
// posix_spawn finds the end of the list.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const auto& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// The time left for one poll, at most 100 ms, so callers loop and look at their deadline again. A
// deadline already past gives 0, and so does a remainder under a millisecond, which makes poll
// return at once.
int ms_until(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 100));
}

}  // namespace

PtySession::PtySession(const Launch& launch) : screen_(launch.rows, launch.cols) {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(launch.rows);
    size.ws_col = static_cast<unsigned short>(launch.cols);
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
    // As a terminal in a UTF-8 locale sets it up; raw from the start for a program that sets no mode.
    struct termios mode {};
    ::tcgetattr(slave, &mode);
    // Lets the kernel's own line editing erase a whole UTF-8 character instead of one byte.
    mode.c_iflag |= IUTF8;
    if (launch.raw) ::cfmakeraw(&mode);
    ::tcsetattr(slave, TCSANOW, &mode);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The child opens the terminal by name, so the name is needed as well as the descriptor.
    char name[128];
    if (::ttyname_r(slave, name, sizeof name) != 0) {
        ::close(slave);
        throw std::runtime_error("no name for the terminal");
    }

    // A session of its own whose controlling terminal is the one opened first; the signals
    // this process ignores or blocks are none of the program's business.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order matters. Everything inherited is closed first, then the open takes descriptor 0
    // and, in the new session, becomes the controlling terminal; output and error are copies of
    // it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 0);
    posix_spawn_file_actions_addopen(&actions, 0, name, O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
    posix_spawn_file_actions_adddup2(&actions, 0, 2);
    const std::vector<char*> argv = c_strings(launch.argv), envp = c_strings(launch.env);
    // Taken just before the spawn, so that times measured from started() include creating the
    // process.
    started_ = Clock::now();
    const int error = ::posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The child holds the terminal from here on: spawning returns once it has started the program.
    ::close(slave);
    last_output_ = started_;
    // A constructor that throws gets no destructor call, so the master is closed by hand here.
    if (error != 0) {
        ::close(master_);
        throw std::runtime_error("cannot start " + launch.argv[0] + ": " + std::strerror(error));
    }
    // This descriptor becomes readable when the process ends, which lets one poll wait for output
    // and exit together. If the call fails it is -1, and pump falls back to short waits.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

PtySession::~PtySession() {
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (pidfd_ >= 0) ::close(pidfd_);
    ::close(master_);
}

void PtySession::reap() {
    if (reaped_) return;
    int status = 0;
    // WNOHANG keeps this from blocking while the program runs. The time recorded is when the end
    // was noticed, not when it happened.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        reaped_at_ = Clock::now();
    }
}

bool PtySession::pump(int timeout_ms, bool want_write) {
    // poll skips an entry whose descriptor is negative, so a closed terminal or a reaped process
    // no longer wakes it.
    pollfd fds[2] = {{output_closed_ ? -1 : master_, static_cast<short>(POLLIN | (want_write ? POLLOUT : 0)), 0},
                     {reaped_ ? -1 : pidfd_, POLLIN, 0}};
    // Without a process descriptor the end of the program is looked for every millisecond.
    if (pidfd_ < 0) timeout_ms = std::min(timeout_ms, 1);
    if (::poll(fds, 2, timeout_ms) < 0 && errno != EINTR) throw std::runtime_error("poll failed");
    // Read before the screen is fed, so the time spent parsing is not charged to the program.
    const Clock::time_point now = Clock::now();
    bool got = false;
    // A hang-up is read too: output may still be queued, and the read that then fails is what sets
    // output_closed_.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[1 << 16];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            last_output_ = now;
            got = true;
            const std::string replies = screen_.take_replies();
            if (!replies.empty() && ::write(master_, replies.data(), replies.size()) < 0) {
                // A reply the program no longer reads is no reply owed.
            }
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            output_closed_ = true;  // every holder of the terminal's other end has closed it
        }
    }
    if (pidfd_ < 0 || (fds[1].revents & POLLIN)) reap();
    return got;
}

Clock::time_point PtySession::send(std::string_view bytes) {
    // Only the first successful write sets the result, with the time taken just before it. Later
    // pieces of a long paste do not move it.
    std::optional<Clock::time_point> first;
    while (!bytes.empty()) {
        const Clock::time_point now = Clock::now();
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            if (!first) first = now;
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) throw std::runtime_error("cannot write to the terminal");
        if (reaped_) throw std::runtime_error("the program ended before it read its input");
        // The terminal's input queue is full. Reading output here lets a program that is itself
        // blocked on writing get back to its input.
        pump(10, true);
    }
    return first.value_or(Clock::now());
}

std::optional<Clock::time_point> PtySession::wait_until(const std::function<bool(const VtScreen&)>& done,
                                                        Clock::duration limit, const std::function<void()>& tick) {
    const Clock::time_point deadline = Clock::now() + limit;
    // The screen may be right already, in which case no output has to arrive. Later checks run
    // only after new output, as nothing else changes the screen.
    if (done(screen_)) return Clock::now();
    while (Clock::now() < deadline) {
        if (tick) tick();
        const bool got = pump(tick ? 1 : ms_until(deadline));
        if (got && done(screen_)) return last_output_;
        // The end of the process alone is not enough to give up: its last output may need several
        // reads, so the loop goes on until a read brings nothing or the terminal is closed.
        if (reaped_ && (output_closed_ || !got)) return std::nullopt;
    }
    return std::nullopt;
}

Clock::time_point PtySession::settle(Clock::duration quiet, Clock::duration limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    // Quiet is counted from this call at the earliest, not from output that came long before. If
    // nothing arrives, the time returned is still that of the older output.
    Clock::time_point from = std::max(last_output_, Clock::now());
    for (Clock::time_point now = Clock::now(); now < deadline && now < from + quiet && !(reaped_ && output_closed_);
         now = Clock::now()) {
        if (pump(ms_until(std::min(deadline, from + quiet)))) from = last_output_;
    }
    return last_output_;
}

std::optional<Clock::time_point> PtySession::wait_exit(Clock::duration limit) {
    // Output is still read here, because a program stuck writing to a full terminal could not end.
    const Clock::time_point deadline = Clock::now() + limit;
    while (!reaped_ && Clock::now() < deadline) pump(ms_until(deadline));
    if (!reaped_) return std::nullopt;
    return reaped_at_;
}

}  // namespace quorbel::outside
