/*
 * Runs real commands through system_process_runner() and checks the ProcessResult: status, exit
 * code and captured text. The cases go through run(), whose defaults are no input, a five-second
 * limit and capture on, so a case names only what it varies. Cases about waiting also time the
 * call, since a right status that comes too late would still mean a hang.
 */
#include "core/subprocess.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace quorbel {
namespace {

using namespace std::chrono_literals;
using Status = ProcessResult::Status;

ProcessResult run(std::vector<std::string> argv, std::optional<std::string> input = std::nullopt,
                  std::optional<std::chrono::milliseconds> timeout = 5000ms, bool capture = true) {
    return system_process_runner().run(argv, std::move(input), timeout, capture);
}

TEST(Subprocess, CapturesOutputOfACommandThatSucceeds) {
    const auto r = run({"sh", "-c", "printf 'out\\n'; printf err >&2"});
    EXPECT_EQ(r.status, Status::Ok);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err");
}

TEST(Subprocess, ArgumentsReachTheCommandUnchangedWithoutAShell) {
    // printf repeats its format for the arguments left over, so a bar closes each one; a shell
    // would have expanded $HOME and cut the line at the semicolon.
    const auto r = run({"printf", "%s|", "a b", "$HOME", "*", "; rm -rf x"});
    EXPECT_EQ(r.status, Status::Ok);
    EXPECT_EQ(r.out, "a b|$HOME|*|; rm -rf x|");
}

TEST(Subprocess, MissingCommandIsToldApartFromAFailingOne) {
    EXPECT_EQ(run({"quorbel-no-such-command-here"}).status, Status::NotFound);
    EXPECT_EQ(run({"/nonexistent/dir/tool"}).status, Status::NotFound);
    EXPECT_EQ(run({}).status, Status::NotFound);

    const auto failing = run({"sh", "-c", "echo partial; exit 3"});
    EXPECT_EQ(failing.status, Status::Failed);
    EXPECT_EQ(failing.exit_code, 3);
    EXPECT_EQ(failing.out, "partial\n");

    // The shell signals itself and so leaves no exit code; -1 takes its place.
    const auto killed = run({"sh", "-c", "kill -TERM $$"});
    EXPECT_EQ(killed.status, Status::Failed);
    EXPECT_EQ(killed.exit_code, -1);
}

TEST(Subprocess, StandardInputCarriesTheGivenTextOrNothing) {
    EXPECT_EQ(run({"cat"}, std::string("héllo\n")).out, "héllo\n");
    EXPECT_EQ(run({"cat"}, std::string()).out, "");
    // Without input the command reads end of file at once instead of the terminal.
    EXPECT_EQ(run({"cat"}).out, "");

    // One MiB is more than a pipe holds by default, so the text has to be fed in while wc reads.
    const std::string big(1 << 20, 'x');
    const auto r = run({"wc", "-c"}, big);
    EXPECT_EQ(r.status, Status::Ok);
    EXPECT_EQ(std::stoul(r.out), big.size());
}

TEST(Subprocess, DeadlineKillsAndReapsAHangingCommand) {
    const auto start = std::chrono::steady_clock::now();
    const auto r = run({"sleep", "10"}, std::nullopt, 200ms);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, Status::TimedOut);
    EXPECT_LT(took, 2s);
}

TEST(Subprocess, WriterThatStopsReadingDoesNotHangPastTheDeadline) {
    // sleep never reads its input, so the write stalls once the pipe is full, and the deadline has
    // to cover writing too.
    const std::string big(4 << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    const auto r = run({"sleep", "10"}, big, 300ms);
    EXPECT_EQ(r.status, Status::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);

    // A reader that closes its input early ends the write without a broken-pipe death.
    const auto early = run({"head", "-c", "3"}, big, 5000ms);
    EXPECT_EQ(early.status, Status::Ok);
    EXPECT_EQ(early.out, "xxx");
}

TEST(Subprocess, ABackgroundProcessHoldingTheOutputDoesNotKeepUsWaiting) {
    const auto start = std::chrono::steady_clock::now();
    // The background sleep inherits the output pipe and keeps it open for five seconds. With no
    // deadline given, returning within three shows that the exit of sh ends the wait, not end of
    // file.
    const auto r = run({"sh", "-c", "sleep 5 & echo started"}, std::nullopt, std::nullopt);
    EXPECT_EQ(r.status, Status::Ok);
    EXPECT_EQ(r.out, "started\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

    const auto quiet = run({"sh", "-c", "echo dropped; echo dropped >&2"}, std::nullopt, std::nullopt, false);
    EXPECT_EQ(quiet.status, Status::Ok);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
}

}  // namespace
}  // namespace quorbel
