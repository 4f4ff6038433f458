// Runs an external command from an argument list (never through a shell) and collects what
// it wrote. Logic talks to ProcessRunner so that tests can script the answers.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quorbel {

struct ProcessResult {
    // Ok: exited with 0. NotFound: could not be started (missing, not executable).
    // Failed: exited non-zero or was killed by a signal. TimedOut: killed at the deadline.
    enum class Status { Ok, NotFound, Failed, TimedOut } status = Status::Failed;
    int exit_code = -1;  // the exit status when the command exited, else -1
    std::string out;
    std::string err;
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // argv[0] is looked up on PATH. Without input, standard input is /dev/null; without
    // capture_output, standard output and error are /dev/null too (a command that leaves a
    // background process holding them, such as a clipboard owner, cannot keep us waiting).
    // With a timeout the child is killed and reaped once it has passed.
    virtual ProcessResult run(const std::vector<std::string>& argv, std::optional<std::string> input,
                              std::optional<std::chrono::milliseconds> timeout, bool capture_output = true) = 0;
};

// The runner that starts real processes.
ProcessRunner& system_process_runner();

}  // namespace quorbel
