/*
 * Checks how the font controller changes a terminal's text size: it picks a method from the
 * environment, then writes an escape sequence, runs kitty's tools or refuses. After writing a
 * sequence it watches the window size and sends a resize signal once the size changes, cannot be
 * read or 0.3 s have passed. A zoom command does this watching itself, while at start-up the
 * caller does it by asking when the next look is due and then polling. The fakes supply the
 * environment and the sizes, and record what was written, run and signalled.
 */
#include "fonts/font_ctrl.hpp"
#include "support/font_fakes.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace quorbel {
namespace {

using test::FakeFontSystem;
using test::FakeProcessRunner;
using Vars = std::map<std::string, std::string>;

const std::string XTERM_14 = "\x1b]50;font=*-14\x1b\\";
// tmux passes a sequence on when it is wrapped in ESC P tmux; and ESC \, with each inner ESC
// doubled. That makes 7 + 16 + 2 + 2 = 27 bytes.
const std::string XTERM_14_TMUX = "\x1bPtmux;\x1b\x1b]50;font=*-14\x1b\x1b\\\x1b\\";

TEST(FontCtrl, EscapeSequenceBytes) {
    EXPECT_EQ(osc(50, "font=*-14"), XTERM_14);
    EXPECT_EQ(XTERM_14.size(), 16u);
    EXPECT_EQ(tmux_wrap(XTERM_14), XTERM_14_TMUX);
    EXPECT_EQ(XTERM_14_TMUX.size(), 27u);
}

// The diagnostic shows what the controller read from the environment.
bool diagnostic_shows(const FontCtrl& ctrl, const std::string& line) {
    // The newlines on both sides make this match a whole line, so a longer value that merely
    // begins with the expected one does not pass.
    return ctrl.debug_info().find("\n" + line + "\n") != std::string::npos;
}

TEST(FontCtrl, ReadsItsFieldsFromTheEnvironment) {
    FakeFontSystem plain(Vars{{"TERM", "xterm"}});
    FontCtrl a(plain.get());
    EXPECT_TRUE(diagnostic_shows(a, "  In tmux       : False"));
    EXPECT_TRUE(diagnostic_shows(a, "  In screen     : False"));
    EXPECT_TRUE(diagnostic_shows(a, "  Font name     : monospace  (override: Quorbel_FONT=…)"));
    EXPECT_EQ(a.kind(), "xterm");
    EXPECT_EQ(a.reason(), "TERM=xterm");

    // TMUX counts as soon as it is set, even when empty. TERM may carry a suffix after "screen"
    // and still mean screen.
    FakeFontSystem other(Vars{{"TERM", "screen.xterm"}, {"TMUX", ""}, {"Quorbel_FONT", "Iosevka"}});
    FontCtrl b(other.get());
    EXPECT_TRUE(diagnostic_shows(b, "  In tmux       : True"));
    EXPECT_TRUE(diagnostic_shows(b, "  In screen     : True"));
    EXPECT_TRUE(diagnostic_shows(b, "  Font name     : Iosevka  (override: Quorbel_FONT=…)"));

    // screen is recognised by its exact, lower-case name: a "Screen" terminal gets the sequence.
    FakeFontSystem upper(Vars{{"TERM_PROGRAM", "iTerm.app"}, {"TERM", "Screen"}});
    FontCtrl c(upper.get());
    EXPECT_TRUE(diagnostic_shows(c, "  In screen     : False"));
    // With no size to read the wait ends at once, which keeps the test quick.
    upper.tty.size_at = [](int) { return std::nullopt; };
    EXPECT_TRUE(c.set_size(14));
    EXPECT_EQ(upper.tty.written, std::vector<std::string>{XTERM_14});
}

TEST(FontCtrl, XtermWritesTheSequenceClampedThenSignals) {
    FakeFontSystem sys(Vars{{"TERM", "xterm-256color"}});
    // Two readings in a row always differ, so each change is noticed at the first look and five
    // calls do not cost 0.3 s each.
    sys.tty.size_at = [](int poll) { return std::pair<int, int>{80, poll % 2 ? 24 : 30}; };
    FontCtrl ctrl(sys.get());
    EXPECT_TRUE(ctrl.set_size(14));
    EXPECT_TRUE(ctrl.set_size(100));
    EXPECT_TRUE(ctrl.set_size(3));
    EXPECT_TRUE(ctrl.reset());
    EXPECT_TRUE(ctrl.reset(14));
    // Sizes are held between 8 and 72, so 100 becomes 72 and 3 becomes 8. A reset without a size
    // also ends at 8.
    EXPECT_EQ(sys.tty.written, (std::vector<std::string>{XTERM_14, osc(50, "font=*-72"), osc(50, "font=*-8"),
                                                         osc(50, "font=*-8"), XTERM_14}));
    EXPECT_EQ(sys.tty.resize_signals, 5);
    EXPECT_TRUE(sys.runner.calls.empty());
}

TEST(FontCtrl, XtermInsideTmuxIsWrapped) {
    FakeFontSystem sys(Vars{{"TERM", "xterm-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}});
    sys.tty.size_at = [](int) { return std::nullopt; };
    EXPECT_TRUE(FontCtrl(sys.get()).set_size(14));
    EXPECT_EQ(sys.tty.written, std::vector<std::string>{XTERM_14_TMUX});
}

TEST(FontCtrl, NothingWrittenIsNoSuccess) {
    // Under screen nothing may be written; an unopenable /dev/tty writes nothing either.
    FakeFontSystem screen(Vars{{"TERM_PROGRAM", "iTerm.app"}, {"TERM", "screen-256color"}, {"TMUX", ""}});
    EXPECT_FALSE(FontCtrl(screen.get()).set_size(14));
    EXPECT_TRUE(screen.tty.written.empty());
    EXPECT_EQ(screen.tty.resize_signals, 0);

    FakeFontSystem no_tty(Vars{{"TERM", "xterm"}});
    no_tty.tty.writable = false;
    EXPECT_FALSE(FontCtrl(no_tty.get()).set_size(14));
    EXPECT_EQ(no_tty.tty.resize_signals, 0);
}

TEST(FontCtrl, FootAndNoneSendNothing) {
    for (Vars env : {Vars{{"FOOT_VERSION", "1.16"}}, Vars{{"TERM", "linux"}}, Vars{{"VTE_VERSION", "7600"}}}) {
        FakeFontSystem sys(env);
        FontCtrl ctrl(sys.get());
        // kept
        EXPECT_FALSE(ctrl.set_size(20));
        EXPECT_FALSE(ctrl.reset(14));
        EXPECT_TRUE(sys.tty.written.empty());
        EXPECT_TRUE(sys.runner.calls.empty());
        EXPECT_EQ(sys.tty.resize_signals, 0);
    }
}

TEST(FontCtrl, KittyRunsKittenThenKittyWithADeadline) {
    FakeFontSystem sys(Vars{{"KITTY_WINDOW_ID", "1"}});
    FontCtrl ctrl(sys.get());
    std::vector<std::string> kitten20{"kitten", "@", "set-font-size", "--", "20"};
    // The -- ends the options, so the size can never be read as one. The second command differs
    // just in the program name.
    std::vector<std::string> kitty20{"kitty", "@", "set-font-size", "--", "20"};

    sys.runner.script(FakeProcessRunner::ok());
    EXPECT_TRUE(ctrl.set_size(20));
    ASSERT_EQ(sys.runner.calls.size(), 1u);
    EXPECT_EQ(sys.runner.calls[0].argv, kitten20);
    EXPECT_EQ(sys.runner.calls[0].timeout, std::chrono::milliseconds(2000));

    sys.runner.calls.clear();
    sys.runner.script(FakeProcessRunner::failed(1));
    // The first answer fails, so the fallback is tried and its success decides the result.
    sys.runner.script(FakeProcessRunner::ok());
    EXPECT_TRUE(ctrl.set_size(20));
    ASSERT_EQ(sys.runner.calls.size(), 2u);
    EXPECT_EQ(sys.runner.calls[1].argv, kitty20);

    // Neither answers (missing, timed out): no success.
    sys.runner.calls.clear();
    sys.runner.script(FakeProcessRunner::timed_out());
    EXPECT_FALSE(ctrl.set_size(20));
    // A timeout is treated like any failure: the second program is still tried, and it has no
    // scripted answer left.
    EXPECT_EQ(sys.runner.calls.size(), 2u);
    // This count was never reset, so it also covers the two successes above: the kitty route sends
    // no signal of its own.
    EXPECT_EQ(sys.tty.resize_signals, 0);
    EXPECT_TRUE(sys.tty.written.empty());
}

TEST(FontCtrl, KittyResetAlwaysAsksForItsOwnDefault) {
    FakeFontSystem sys(Vars{{"TERM", "xterm-kitty"}});
    // Answers every call with success, so kitten is enough each time and each reset makes one
    // call.
    sys.runner.respond = [](const FakeProcessRunner::Call&) { return FakeProcessRunner::ok(); };
    FontCtrl ctrl(sys.get());
    EXPECT_TRUE(ctrl.reset(14));
    EXPECT_TRUE(ctrl.reset());
    ASSERT_EQ(sys.runner.calls.size(), 2u);
    // The 14 is ignored, because kitty takes size 0 as a return to its configured size.
    for (const auto& call : sys.runner.calls) EXPECT_EQ(call.argv.back(), "0");
}

// Each xterm size change waits for the window to take the new size before it signals.
TEST(FontCtrl, ResizeWaitEndsAtTheFirstNewSize) {
    FakeFontSystem sys(Vars{{"TERM", "xterm"}});
    FontCtrl ctrl(sys.get());

    // The size changes by the third poll after the first reading.
    sys.tty.size_at = [](int poll) { return std::pair<int, int>{poll <= 3 ? 80 : 100, 24}; };
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(ctrl.set_size(14));
    auto took = std::chrono::steady_clock::now() - start;
    // One reading before the change and three after it; poll 4 is the first to report 100 columns.
    EXPECT_EQ(sys.tty.size_polls, 4);
    // Below the full 0.3 s, so the wait really ended early.
    EXPECT_LT(took, std::chrono::milliseconds(250));
    EXPECT_EQ(sys.tty.resize_signals, 1);

    // A size that never changes: the whole 0.3 s, at most 15 polls after the first.
    sys.tty.size_polls = 0;
    sys.tty.size_at = nullptr;
    start = std::chrono::steady_clock::now();
    ASSERT_TRUE(ctrl.set_size(16));
    took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(300));
    // One first reading plus 0.3 s at 0.02 s a poll, which is 15. A slow machine may manage fewer,
    // so this is an upper limit.
    EXPECT_LE(sys.tty.size_polls, 16);
    EXPECT_EQ(sys.tty.resize_signals, 2);

    // No size to read (not a terminal): one poll, then the signal.
    sys.tty.size_polls = 0;
    sys.tty.size_at = [](int) { return std::nullopt; };
    ASSERT_TRUE(ctrl.set_size(18));
    EXPECT_EQ(sys.tty.size_polls, 2);
    EXPECT_EQ(sys.tty.resize_signals, 3);
}

// The start-up size is sent without a wait: the key wait looks at the size, and the signal
// comes at the first new size, or none to read, or the end of the 0.3 s.
TEST(FontCtrl, StartupSizeIsWatchedByPollsInsteadOfAWait) {
    struct Case {
        const char* name;
        std::function<std::optional<std::pair<int, int>>(int)> size_at;
        // Counts the calls to poll_resize, not the reading that apply_startup takes. In the first
        // case that reading is poll 1 and the three looks are polls 2 to 4, the last of which sees
        // 100 columns.
        int polls_before_signal;
    };
    const Case cases[] = {
        {"changes at the third look", [](int poll) { return std::pair<int, int>{poll <= 3 ? 80 : 100, 24}; }, 3},
        {"no size to read", [](int) { return std::nullopt; }, 1},
        {"unreadable before, readable after", [](int poll) {
             return poll == 1 ? std::nullopt : std::optional<std::pair<int, int>>{{80, 24}}; }, 1},
    };
    for (const Case& c : cases) {
        FakeFontSystem sys(Vars{{"TERM", "xterm"}});
        sys.tty.size_at = c.size_at;
        FontCtrl ctrl(sys.get());
        ctrl.apply_startup();
        EXPECT_EQ(sys.tty.written, std::vector<std::string>{XTERM_14}) << c.name;
        // Just the size before the change has been read, so start-up did not wait.
        EXPECT_EQ(sys.tty.size_polls, 1) << c.name;
        ASSERT_TRUE(ctrl.resize_poll_due()) << c.name;
        EXPECT_LE(*ctrl.resize_poll_due(), std::chrono::milliseconds(20)) << c.name;
        for (int look = 1; look < c.polls_before_signal; ++look) {
            ctrl.poll_resize();
            // While the size is unchanged the watch has to stay open and silent.
            EXPECT_EQ(sys.tty.resize_signals, 0) << c.name << ", look " << look;
            EXPECT_TRUE(ctrl.resize_poll_due()) << c.name;
        }
        ctrl.poll_resize();
        EXPECT_EQ(sys.tty.resize_signals, 1) << c.name;
        EXPECT_FALSE(ctrl.resize_poll_due()) << c.name;
        // An extra call after the end must do nothing, since the caller may poll once more than
        // needed.
        ctrl.poll_resize();
        EXPECT_EQ(sys.tty.resize_signals, 1) << c.name;
    }
}

TEST(FontCtrl, StartupWatchEndsWithTheSignalAtItsDeadline) {
    FakeFontSystem sys(Vars{{"TERM", "xterm"}});
    FontCtrl ctrl(sys.get());
    ctrl.apply_startup();
    while (const auto due = ctrl.resize_poll_due()) {
        // Stands in for the key wait, sleeping exactly as long as the controller allows. The size
        // never changes here, so the deadline alone ends the loop.
        std::this_thread::sleep_for(*due);
        ctrl.poll_resize();
    }
    EXPECT_EQ(sys.tty.resize_signals, 1);
    EXPECT_LE(sys.tty.size_polls, 17);  // every 0.02 s, not a busy loop
}

// Nothing measures the screen after the exit's size: no wait, no signal. A zoom command
// during the start-up watch waits for its own size, and the watch ends.
TEST(FontCtrl, ExitAndZoomEndTheStartupWatch) {
    FakeFontSystem sys(Vars{{"TERM", "xterm"}});
    sys.tty.size_at = [](int poll) { return std::pair<int, int>{80, poll % 2 ? 24 : 30}; };
    FontCtrl ctrl(sys.get());
    ctrl.apply_startup();
    ASSERT_TRUE(ctrl.set_size(20));
    // One signal and not two: the zoom's own wait replaces the open watch, which would otherwise
    // signal a second time.
    EXPECT_EQ(sys.tty.resize_signals, 1);
    EXPECT_FALSE(ctrl.resize_poll_due());

    ctrl.apply_startup();
    // Taken after the new watch has made its first reading, so any later reading would show as a
    // difference.
    const int polls = sys.tty.size_polls;
    ctrl.restore_startup();
    EXPECT_EQ(sys.tty.written.back(), XTERM_14);
    EXPECT_EQ(sys.tty.size_polls, polls);
    // Still the one from the zoom, so the second watch was dropped without a signal.
    EXPECT_EQ(sys.tty.resize_signals, 1);
    EXPECT_FALSE(ctrl.resize_poll_due());
}

}  // namespace
}  // namespace quorbel
