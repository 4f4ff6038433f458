// When the main loop draws: at once when no key is waiting, and at most once a tenth of a
// second while it works through input that has already arrived (a paste, fast typing), so that
// such a burst does not pay for frames the next key would overdraw, yet never looks frozen.
#pragma once

#include <chrono>
#include <optional>

namespace quorbel {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Whether the frame due now may wait, because keys are waiting and a frame was drawn
    // lately; a frame that waits is owed until the next one is drawn.
    bool defer(bool keys_waiting) {
        if (!keys_waiting || !last_frame_ || Clock::now() - *last_frame_ >= interval) return false;
        owed_ = true;
        return true;
    }
    void drawn() {
        owed_ = false;
        last_frame_ = Clock::now();
    }
    bool owed() const { return owed_; }

    // The longest stretch without a frame while keys keep arriving.
    Clock::duration interval = std::chrono::milliseconds(100);

private:
    std::optional<Clock::time_point> last_frame_;
    bool owed_ = false;
};

}  // namespace quorbel
