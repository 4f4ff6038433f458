/*
 * Checks how key spellings from a terminal description reach the table the editor decodes escape
 * sequences with. The infocmp notation is decoded to bytes, the output is parsed into names and
 * sequences without their leading ESC, and these are patched into an EscMap whose existing entries
 * win. Later cases get the output from a fake runner, from the installed command or from a script
 * put first on PATH. The editor's table, TERM and PATH are shared by the whole process, so cases
 * that change them put them back.
 */
#include "editor/editor.hpp"
#include "core/key_codes.hpp"
#include "input/terminfo_keys.hpp"
#include "support/fake_process_runner.hpp"
#include "support/memory_screen.hpp"
#include "support/temp_dir.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quorbel {
namespace {

TEST(TerminfoKeys, DecodesTheDescriptionNotation) {
    // Octal takes at most three digits and keeps the low eight bits: \400 is 256 and becomes 0,
    // while \0331 is ESC followed by the character 1. A caret keeps the low five bits, so ^?
    // (0x3f) gives 0x1f. A backslash or caret with nothing after it is dropped.
    const std::pair<std::string, std::string> cases[] = {
        {"\\E[2D", "\x1b[2D"}, {"\\e[2D", "\x1b[2D"}, {"\\033[2D", "\x1b[2D"}, {"^[[2D", "\x1b[2D"},
        {"^A", "\x01"}, {"^a", "\x01"}, {"^?", "\x1f"}, {"\\0", std::string(1, '\0')}, {"\\377", "\xff"},
        {"\\400", std::string(1, '\0')}, {"\\0331", "\x1b" "1"}, {"\\n\\r\\t\\b\\f\\s", "\n\r\t\b\f "},
        {"\\\\\\^\\,", "\\^,"}, {"\\l\\a\\:", "la:"}, {"abc\\", "abc"}, {"abc^", "abc"}, {"\\8x", "8x"},
    };
    for (const auto& [value, bytes] : cases) EXPECT_EQ(decode_terminfo_string(value), bytes) << value;
}

TEST(TerminfoKeys, ParsesOnlyParameterlessStringsThatStartWithEsc) {
    const std::string output =
        "#\tReading in extended capabilities.\n"
        "xterm-test|a test terminal,\n"
        "\tam,\n"
        "\tcols#80,\n"
        "\tkLFT=\\E[2D,\n"
        "\tkRIT=\\033[2C,\n"
        "\tcup=\\E[%i%p1%d;%p2%dH,\n"
        "\tkUP=^B,\n"
        "\tkDN=\\E,\n"
        "\tkLFT5 = ^[[5D ,\n"
        "\tsmso=\\E[7m,\n"
        "\tsmso=\\E[8m,\n"
        "\tkRIT5=\\E[x\\,,\n"
        "\tkf1=\xe9\\E,\n";
    // cup is left out for its % parameters, kUP and kf1 because their first byte is not ESC. kDN
    // is ESC alone and stays as an empty text, and the second smso replaces the first.
    const auto table = parse_infocmp_output(output);
    const std::map<std::string, std::string> expected = {
        {"kLFT", "[2D"}, {"kRIT", "[2C"}, {"kDN", ""}, {"kLFT5", "[5D"}, {"smso", "[8m"}, {"kRIT5", "[x"},
    };
    EXPECT_EQ(table, expected);
}

TEST(TerminfoKeys, AddsOnlySpellingsTheTableLacks) {
    EscMap map = build_esc_map();
    const std::size_t before = map.size();
    patch_esc_map(map, {
                           {"kLFT", "[1;2D"},   // already a key: stays Shift+Left's own
                           {"kRIT", "[2C"},     // new
                           {"kUP", ""},         // ESC alone: nothing
                           {"kLFT5", "[9D"},    // new
                           {"kLFT6", "[9D"},    // same spelling as kLFT5: the earlier row wins
                           {"kRIT6", "[A"},     // present with another code: never replaced
                           {"kich1", "[99~"},   // Insert: a key the table has no code for
                       });
    // Seven capabilities go in, but only [2C and [9D are spellings the table lacked.
    EXPECT_EQ(map.size(), before + 2);
    EXPECT_EQ(map.at("[2C"), KEY_SHIFT_RIGHT);
    EXPECT_EQ(map.at("[9D"), KEY_CTRL_LEFT);
    EXPECT_EQ(map.at("[A"), KEY_UP);
    EXPECT_EQ(map.count("[99~"), 0u);
}

// A description in the manner of rxvt's: its Home and End, and the Linux console's F1, are
// learnt; the spellings the table holds keep their meaning.
TEST(TerminfoKeys, LearnsTheEditingAndFunctionKeysOfTheDescription) {
    EscMap map = build_esc_map();
    // An untouched copy, against which the last loop checks that no built-in entry changed its
    // code.
    const EscMap built = map;
    patch_esc_map(map, {
                           {"kcuu1", "[A"}, {"kcud1", "OB"}, {"kcuf1", "[9C"}, {"kcub1", "[9D"},
                           {"khome", "[7~"}, {"kend", "[8~"}, {"kpp", "[5;9~"}, {"knp", "[6;9~"},
                           {"kdch1", "[3~"}, {"kf1", "[[A"}, {"kf2", "[11~"}, {"kf19", "[99~"},
                           {"kf20", "[34~"},  // no F20 in the table
                       });
    // FUNCTION_KEY_CODES counts from zero, so kf1 is index 0 and kf19 is index 18.
    const std::pair<std::string, int> learnt[] = {
        {"[9C", KEY_RIGHT},   {"[9D", KEY_LEFT},    {"[7~", KEY_HOME},
        {"[8~", KEY_END},     {"[5;9~", KEY_PPAGE}, {"[6;9~", KEY_NPAGE},
        {"[[A", FUNCTION_KEY_CODES[0]}, {"[99~", FUNCTION_KEY_CODES[18]},
    };
    // Looking up with count first turns a missing spelling into -1, so the failure names it and
    // the loop goes on; at() alone would throw.
    for (const auto& [seq, code] : learnt) EXPECT_EQ(map.count(seq) ? map.at(seq) : -1, code) << seq;
    // Of the thirteen capabilities eight are learnt: four spellings are keys already, and kf20 has
    // no code.
    EXPECT_EQ(map.size(), built.size() + std::size(learnt));
    // "[11~" is F1's own spelling and stays so, although this description calls it F2.
    for (const auto& [seq, code] : built) EXPECT_EQ(map.at(seq), code) << seq;
}

// Keeps TERM as it was around each case. An empty saved_ means that TERM was not set, so TearDown
// removes it again instead of leaving a test value to later cases.
class TermEnv : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* t = std::getenv("TERM")) saved_ = t;
    }
    void TearDown() override {
        if (saved_) setenv("TERM", saved_->c_str(), 1); else unsetenv("TERM");
    }
    std::optional<std::string> saved_;
};

TEST_F(TermEnv, RunsInfocmpForTermWithADeadline) {
    setenv("TERM", "xterm-test", 1);
    test::FakeProcessRunner runner;
    runner.script(test::FakeProcessRunner::ok("\tkLFT=\\E[2D,\n"));
    EXPECT_EQ(read_terminfo_sequences(runner), (std::map<std::string, std::string>{{"kLFT", "[2D"}}));
    ASSERT_EQ(runner.calls.size(), 1u);
    EXPECT_EQ(runner.calls[0].argv, (std::vector<std::string>{"infocmp", "-1", "-x", "xterm-test"}));
    EXPECT_EQ(runner.calls[0].timeout, std::chrono::milliseconds(2000));
    EXPECT_FALSE(runner.calls[0].input.has_value());

    for (auto failure : {test::FakeProcessRunner::failed(1, "unknown"), test::FakeProcessRunner::not_found(),
                         test::FakeProcessRunner::timed_out()}) {
        // The failed results carry usable output as well, so an empty answer proves that the
        // status decides and not the text.
        failure.out = "\tkLFT=\\E[2D,\n";
        runner.script(failure);
        EXPECT_TRUE(read_terminfo_sequences(runner).empty());
    }
}

TEST_F(TermEnv, WithoutTermNoCommandIsRun) {
    test::FakeProcessRunner runner;
    unsetenv("TERM");
    EXPECT_TRUE(read_terminfo_sequences(runner).empty());
    setenv("TERM", "", 1);
    EXPECT_TRUE(read_terminfo_sequences(runner).empty());
    // An empty table could also come from a failed command, so the list of calls is what shows
    // that none was started.
    EXPECT_TRUE(runner.calls.empty());
}

TEST_F(TermEnv, TheRealDescriptionCompletesTheSharedTable) {
    setenv("TERM", "xterm-256color", 1);
    const EscMap saved = Editor::ESC_MAP_();
    Editor::_patch_esc_map_from_terminfo();
    // xterm spells these keys as the built-in table already does.
    EXPECT_EQ(Editor::ESC_MAP_().at("[1;2D"), KEY_SHIFT_LEFT);
    // How many spellings are added depends on the description installed on the machine, and it may
    // be none.
    EXPECT_GE(Editor::ESC_MAP_().size(), saved.size());
    // An unknown terminal type leaves it as it was.
    EditorAccess::ESC_MAP_() = saved;
    setenv("TERM", "no-such-terminal-type", 1);
    Editor::_patch_esc_map_from_terminfo();
    EXPECT_EQ(Editor::ESC_MAP_(), saved);

    // A spelling learnt from the description is decoded.
    patch_esc_map(EditorAccess::ESC_MAP_(), {{"kLFT", "[2D"}});
    test::MemoryScreen screen(24, 80);
    Editor ed(screen, std::nullopt);
    screen.type("\x1b[2D");
    EXPECT_EQ(ed._read_key(), KEY_SHIFT_LEFT);
    // TermEnv restores only TERM, so the shared table is put back here.
    EditorAccess::ESC_MAP_() = saved;
}

// A stand-in `infocmp` first on PATH, reached through the real process runner.
class FakeInfocmp : public TermEnv {
protected:
    // The base must save TERM before it is set to xterm-fake, or TearDown would restore the fake
    // name.
    void SetUp() override {
        TermEnv::SetUp();
        if (const char* p = std::getenv("PATH")) saved_path_ = p;
        // The old PATH stays behind the new directory because the scripts still need commands such
        // as dirname and sleep.
        setenv("PATH", (dir.path() + ":" + saved_path_).c_str(), 1);
        setenv("TERM", "xterm-fake", 1);
        saved_map_ = Editor::ESC_MAP_();
    }
    void TearDown() override {
        EditorAccess::ESC_MAP_() = saved_map_;
        setenv("PATH", saved_path_.c_str(), 1);
        TermEnv::TearDown();
    }
    void install(const std::string& body) {
        const std::string path = dir / "infocmp";
        // The temporary stream closes at the end of this statement, so the script is complete and
        // no longer open for writing when it is run.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    testing::TempDir dir;
    std::string saved_path_;
    EscMap saved_map_;
};

TEST_F(FakeInfocmp, ItsSpellingsAreAddedAndNoneReplaced) {
    // The script writes its arguments next to itself, found through $0, so the working directory
    // does not matter. The raw string hands the backslashes to the shell as they stand: its printf
    // makes line breaks and tabs of \n and \t, and \E of \\E.
    install(R"(echo "$@" >"$(dirname "$0")/args"
printf 'xterm-fake|a fake terminal,\n\tkLFT=\\E[2D,\n\tkRIT6=\\E[A,\n\tkLFT5=\\E[1;2D,\n'
)");
    const std::size_t before = Editor::ESC_MAP_().size();
    Editor::_patch_esc_map_from_terminfo();
    std::ifstream args(dir / "args");
    std::string line;
    std::getline(args, line);
    EXPECT_EQ(line, "-1 -x xterm-fake");
    // Only [2D is new; the other two spellings already belong to keys and keep their codes.
    EXPECT_EQ(Editor::ESC_MAP_().size(), before + 1);
    EXPECT_EQ(Editor::ESC_MAP_().at("[2D"), KEY_SHIFT_LEFT);
    EXPECT_EQ(Editor::ESC_MAP_().at("[A"), KEY_UP);
    EXPECT_EQ(Editor::ESC_MAP_().at("[1;2D"), KEY_SHIFT_LEFT);
}

// The terminal session only marks the completion due; the command runs once, when the first
// escape sequence is decoded, so that keys read before it and the first frame never wait for it.
TEST_F(FakeInfocmp, RunsOnceWhenTheFirstEscapeSequenceIsDecoded) {
    install(R"(echo ran >>"$(dirname "$0")/runs"
printf '\tkRIT5=\\E[9;9C,\n'
)");
    test::MemoryScreen screen(24, 80);
    Editor ed(screen, std::nullopt);
    // Each run of the script appends one line, so lines count runs. Before the first run the file
    // does not exist, the read fails at once and the count is 0.
    const auto runs = [&] {
        std::ifstream in(dir / "runs");
        int n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    };
    defer_esc_map_completion();
    screen.type("a");
    EXPECT_EQ(ed._read_key(), 'a');
    EXPECT_EQ(runs(), 0);
    // The first sequence is known only from the script's answer, so the table has to be completed
    // before the look-up. The second finds it there, and the count must stay at one.
    screen.type("\x1b[9;9C\x1b[9;9C");
    EXPECT_EQ(ed._read_key(), KEY_CTRL_RIGHT);
    EXPECT_EQ(ed._read_key(), KEY_CTRL_RIGHT);
    EXPECT_EQ(runs(), 1);
}

TEST_F(FakeInfocmp, AHangingOneIsStoppedAfterTwoSeconds) {
    // The spelling is printed before the hang, so there is a partial answer to reject. exec puts
    // sleep in place of the shell, so stopping the command leaves no child behind.
    install(R"(printf '\tkLFT=\\E[2D,\n'
exec sleep 30
)");
    const auto start = std::chrono::steady_clock::now();
    Editor::_patch_esc_map_from_terminfo();
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound, a little under the two-second limit, shows that the command really hung and
    // did not fail at the start; the upper one is far below the 30 seconds of sleep.
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ(Editor::ESC_MAP_(), saved_map_);  // a cut-off answer adds nothing
}

}  // namespace
}  // namespace quorbel
