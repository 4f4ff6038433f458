/*
 * Checks which external commands clipboard_copy and clipboard_paste run, in which order, and where
 * they stop. Each table row scripts process results into a fake runner, makes one call with a
 * made-up environment, and compares the return value and the argument vectors that the runner
 * recorded. The recorded calls prove the order, since a tool that is skipped, added or run twice
 * changes the list. The two directions differ on Wayland: a copy ends at a Wayland tool that ran
 * and failed, while a paste goes on to the X tools.
 */
#include "select/clipboard_tools.hpp"

#include "support/fake_process_runner.hpp"

#include <gtest/gtest.h>

namespace quorbel::test {
namespace {

using Argv = std::vector<std::string>;
using R = FakeProcessRunner;

const Argv WL_COPY{"wl-copy"}, XCLIP_IN{"xclip", "-selection", "clipboard"}, XSEL_IN{"xsel", "--clipboard", "--input"},
    PBCOPY{"pbcopy"};
const Argv WL_PASTE{"wl-paste", "--no-newline"}, XCLIP_OUT{"xclip", "-selection", "clipboard", "-out"},
    XSEL_OUT{"xsel", "--clipboard", "--output"}, PBPASTE{"pbpaste"};

const std::map<std::string, std::string> BOTH{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}};
const std::map<std::string, std::string> X_ONLY{{"DISPLAY", ":0"}};

std::vector<Argv> argvs(const R& r) {
    std::vector<Argv> out;
    for (const auto& c : r.calls) out.push_back(c.argv);
    return out;
}

TEST(ClipboardCopy, ToolsAreTriedInOrderUnderTheirConditions) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::vector<ProcessResult> answers;  // missing once they run out
        bool want;
        std::vector<Argv> tried;
    };
    // The length of the tried list shows where the chain ends. In the last row xclip fails, xsel
    // times out and pbcopy fails, so three answers give three commands and false.
    const Case cases[] = {
        {"no display: only pbcopy", {}, {}, false, {PBCOPY}},
        {"empty variables count as unset", {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}}, {R::ok()}, true, {PBCOPY}},
        {"a wayland tool that ran has the last word", BOTH, {R::failed()}, false, {WL_COPY}},
        {"a hanging wayland tool too", BOTH, {R::timed_out()}, false, {WL_COPY}},
        {"missing wayland tool passes to X", BOTH, {R::not_found(), R::ok()}, true, {WL_COPY, XCLIP_IN}},
        {"failing xclip passes to xsel", X_ONLY, {R::failed(), R::ok()}, true, {XCLIP_IN, XSEL_IN}},
        {"both X tools fail, pbcopy decides", X_ONLY, {R::failed(), R::timed_out(), R::failed()}, false,
         {XCLIP_IN, XSEL_IN, PBCOPY}},
    };
    for (const Case& c : cases) {
        // Each row gets a new runner, so recorded calls and unused answers cannot leak into the
        // next row.
        R runner;
        for (const auto& a : c.answers) runner.script(a);
        EXPECT_EQ(clipboard_copy("x", runner, env_of(c.env)), c.want) << c.what;
        EXPECT_EQ(argvs(runner), c.tried) << c.what;
    }
}

TEST(ClipboardCopy, SendsTheTextOnStandardInputWithTheSameDeadlineAsReading) {
    R runner;
    runner.script(R::ok());
    EXPECT_TRUE(clipboard_copy("one\ntwo", runner, env_of({})));
    ASSERT_EQ(runner.calls.size(), 1u);
    EXPECT_EQ(runner.calls[0].input, std::optional<std::string>("one\ntwo"));
    EXPECT_EQ(runner.calls[0].timeout, CLIPBOARD_TIMEOUT);
    // Pins the constant itself; the comparison above would hold for whatever value it had.
    EXPECT_EQ(CLIPBOARD_TIMEOUT, std::chrono::seconds(2));
}

TEST(ClipboardPaste, EveryFailurePassesToTheNextTool) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::vector<ProcessResult> answers;
        std::optional<std::string> want;
        std::vector<Argv> tried;
    };
    // An empty string and nullopt are different results: a tool that succeeds with no output ends
    // the search, while nullopt means that no tool gave an answer.
    const Case cases[] = {
        {"nothing installed", {}, {}, std::nullopt, {PBPASTE}},
        {"empty text is an answer", {}, {R::ok("")}, "", {PBPASTE}},
        {"failing wayland tool", BOTH, {R::failed(), R::ok("x")}, "x", {WL_PASTE, XCLIP_OUT}},
        {"hanging xclip", X_ONLY, {R::timed_out(), R::ok("s")}, "s", {XCLIP_OUT, XSEL_OUT}},
        {"the answer is taken whole", {}, {R::ok("a\r\nb\n")}, "a\r\nb\n", {PBPASTE}},
    };
    for (const Case& c : cases) {
        R runner;
        for (const auto& a : c.answers) runner.script(a);
        EXPECT_EQ(clipboard_paste(runner, env_of(c.env)), c.want) << c.what;
        EXPECT_EQ(argvs(runner), c.tried) << c.what;
        for (const auto& call : runner.calls) EXPECT_EQ(call.timeout, CLIPBOARD_TIMEOUT) << c.what;
    }
}

}  // namespace
}  // namespace quorbel::test
