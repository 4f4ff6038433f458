/*
 * Checks two decisions about where the editor runs: which kind of terminal detect_terminal names,
 * and why, and whether on_linux_console says yes. Both tests walk a table whose rows pair a set of
 * variables with the answer. The first decision rests on the variables alone, while the second may
 * also ask a console, here a fake that records each request. Rows with several variables show
 * which rule wins.
 */
#include "fonts/console_detect.hpp"
#include "fonts/terminal_kind.hpp"
#include "support/font_fakes.hpp"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

using Vars = std::map<std::string, std::string>;

struct KindCase {
    Vars env;
    std::string kind;
    std::string reason;
};

TEST(DetectTerminal, FirstMatchingRuleDecides) {
    const std::string none = " — no supported terminal detected";
    // VTE_VERSION is compared as a number with 6000: 6003 passes and 5999 does not. Spaces, a plus
    // sign, leading zeros and a value too big for 64 bits are accepted, while empty or non-numeric
    // text counts as too old. A version that is too old also ends the search, so 5800 gives "none"
    // even with TERM=xterm-256color. Matching ignores case and the reason shows the lowered name,
    // but when nothing matches, TERM is quoted as it was given.
    const KindCase cases[] = {
        {{{"KITTY_PID", "1"}, {"VTE_VERSION", "7600"}}, "kitty", "KITTY_WINDOW_ID/KITTY_PID env var"},
        {{{"KITTY_WINDOW_ID", ""}}, "kitty", "KITTY_WINDOW_ID/KITTY_PID env var"},
        {{{"TERM", "xterm-kitty"}}, "kitty", "TERM=xterm-kitty"},
        {{{"FOOT_SERVER_SOCKET", "/s"}}, "foot", "FOOT_VERSION env var"},
        {{{"VTE_VERSION", "6003"}}, "foot", "VTE_VERSION=6003 (≥0.60, OSC 710)"},
        {{{"VTE_VERSION", "5999"}}, "none", "VTE_VERSION=5999 (too old for OSC 710)"},
        {{{"VTE_VERSION", ""}}, "none", "VTE_VERSION= (too old for OSC 710)"},
        {{{"VTE_VERSION", " +6000 "}}, "foot", "VTE_VERSION= +6000  (≥0.60, OSC 710)"},
        {{{"VTE_VERSION", "-7000"}}, "none", "VTE_VERSION=-7000 (too old for OSC 710)"},
        {{{"VTE_VERSION", "99999999999999999999"}}, "foot", "VTE_VERSION=99999999999999999999 (≥0.60, OSC 710)"},
        {{{"VTE_VERSION", "00006000"}}, "foot", "VTE_VERSION=00006000 (≥0.60, OSC 710)"},
        {{{"VTE_VERSION", "abc"}}, "none", "VTE_VERSION=abc (too old for OSC 710)"},
        {{{"VTE_VERSION", "5800"}, {"TERM", "xterm-256color"}}, "none", "VTE_VERSION=5800 (too old for OSC 710)"},
        {{{"VTE_VERSION", "7600"}, {"TERM", "xterm-256color"}}, "foot", "VTE_VERSION=7600 (≥0.60, OSC 710)"},
        {{{"WEZTERM_PANE", "0"}, {"TERM", "xterm"}}, "foot", "WEZTERM_UNIX_SOCKET/WEZTERM_PANE env var (OSC 710)"},
        {{{"TERM_PROGRAM", "WezTerm"}}, "foot", "TERM_PROGRAM=wezterm (OSC 710)"},
        {{{"TERM_PROGRAM", "iTerm.app"}, {"TERM", "screen"}}, "xterm", "TERM_PROGRAM=iterm.app (OSC 50 fallback)"},
        {{{"TERM", "Foot"}}, "foot", "TERM=foot"},
        {{{"TERM", "foot-extra"}}, "foot", "TERM=foot-extra"},
        {{{"TERM", "footclient"}}, "none", "TERM=footclient" + none},
        {{{"TERM", "XTERM-256COLOR"}}, "xterm", "TERM=xterm-256color"},
        {{{"TERM", "Linux"}}, "none", "TERM=Linux" + none},
        {{}, "none", "TERM=(unset)" + none},
        {{{"TERM", ""}}, "none", "TERM=" + none},
        {{{"TERM", "tmux-256color"}, {"TMUX", "/tmp/t"}}, "none", "TERM=tmux-256color" + none},
    };
    for (const auto& c : cases) {
        TerminalKind k = detect_terminal(env_of(c.env));
        // The label names just the first variable in map order, and begin() of an empty map must
        // not be dereferenced.
        std::string where = c.env.empty() ? "(empty)" : c.env.begin()->first + "=" + c.env.begin()->second;
        EXPECT_EQ(k.kind, c.kind) << where;
        EXPECT_EQ(k.reason, c.reason) << where;
    }
}

TEST(OnLinuxConsole, VariablesThenTermThenTheModeQuery) {
    struct Case {
        Vars env;
        // What the fake console says if asked. Where no request is expected it is the opposite of
        // the right result, so an answer taken from the console would fail the row.
        bool console_answers;
        bool expected;
        bool probed;
    };
    // A display or terminal variable means no at once, even when DISPLAY is empty, and TERM
    // exactly "linux" means yes at once. Anything else, such as "LINUX" or no variables, is left
    // to the console, and TMUX or TERM_PROGRAM does not prevent that.
    const Case cases[] = {
        {{{"DISPLAY", ""}, {"TERM", "linux"}}, true, false, false},
        {{{"WAYLAND_DISPLAY", "w"}}, true, false, false},
        {{{"KITTY_PID", "1"}}, true, false, false},
        {{{"WEZTERM_PANE", "1"}, {"TERM", "linux"}}, true, false, false},
        {{{"TERM", "linux"}}, false, true, false},
        {{{"TERM", "LINUX"}}, true, true, true},
        {{{"TERM", "linux-16color"}, {"TMUX", "x"}, {"TERM_PROGRAM", "y"}}, true, true, true},
        {{{"TERM", "tmux-256color"}}, false, false, true},
        {{}, false, false, true},
    };
    for (const auto& c : cases) {
        // A new fake for each row keeps the requests of one row out of the next.
        test::FakeFontSystem sys(c.env);
        sys.console.is_console = c.console_answers;
        EXPECT_EQ(on_linux_console(sys.get()), c.expected) << (c.env.empty() ? "" : c.env.begin()->first);
        if (c.probed) {
            // A fatal check, since the next line reads element 0.
            ASSERT_EQ(sys.console.requests.size(), 1u);
            EXPECT_EQ(sys.console.requests[0], 0x4B3Bu);
        } else {
            EXPECT_TRUE(sys.console.requests.empty());
        }
    }
}

}  // namespace
}  // namespace quorbel
