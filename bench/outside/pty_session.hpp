// One program run on a pseudo-terminal of its own, as a user's terminal would run it: the
// benchmark types into it and watches its screen, and every time it reports is the moment a
// byte was written or the output that made the screen right arrived.
#pragma once

#include "outside/vt_screen.hpp"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel::outside {

using Clock = std::chrono::steady_clock;

struct Launch {
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::vector<std::string> env;   // the whole environment, NAME=VALUE
    int rows = 40, cols = 100;
    // The terminal in raw mode from the start, for a program that sets no mode of its own.
    bool raw = false;
};

class PtySession {
public:
    // Starts the program; throws std::runtime_error when it cannot be started.
    explicit PtySession(const Launch& launch);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    Clock::time_point started() const { return started_; }
    pid_t pid() const { return pid_; }
    const VtScreen& screen() const { return screen_; }
    bool exited() const { return reaped_; }

    // Writes all the bytes, reading the program's output meanwhile so that neither side
    // blocks the other; returns when the first byte was written.
    Clock::time_point send(std::string_view bytes);

    // Reads output until `done` holds for the screen; returns when the output that made it
    // hold arrived, or nullopt when `limit` passed or the program ended first. `tick` runs
    // at least every millisecond while it waits.
    std::optional<Clock::time_point> wait_until(const std::function<bool(const VtScreen&)>& done, Clock::duration limit,
                                                const std::function<void()>& tick = {});
    std::optional<Clock::time_point> wait_for(std::u32string_view text, Clock::duration limit) {
        return wait_until([&](const VtScreen& s) { return s.shows(text); }, limit);
    }
    // Reads output until none has come for `quiet` (or `limit` passed); returns when the last
    // output arrived.
    Clock::time_point settle(Clock::duration quiet, Clock::duration limit);
    // Reads output until the program ends; returns when it was reaped, or nullopt after `limit`.
    std::optional<Clock::time_point> wait_exit(Clock::duration limit);

private:
    // Reads a block of the output there is, waiting up to `timeout_ms` for some (or, with
    // `want_write`, for room to write); true when output came. Reaps the program once it ended.
    bool pump(int timeout_ms, bool want_write = false);
    void reap();

    VtScreen screen_;
    int master_ = -1;
    int pidfd_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    bool output_closed_ = false;
    Clock::time_point started_, last_output_, reaped_at_;
};

}  // namespace quorbel::outside
