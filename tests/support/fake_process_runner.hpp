// A process runner for tests: records every call and answers from a script.
#pragma once

#include "core/subprocess.hpp"

#include <deque>
#include <functional>

namespace quorbel::test {

// A call is recorded before its answer is chosen, so one that finds no scripted answer still shows
// in calls. The answer comes from respond when that is set, else from the front of results, else
// it is NotFound: after a single script(ok("a")), the first run() gives "a" and the second
// NotFound.
class FakeProcessRunner : public ProcessRunner {
public:
    struct Call {
        std::vector<std::string> argv;
        std::optional<std::string> input;
        std::optional<std::chrono::milliseconds> timeout;
        bool capture_output = true;
    };

    ProcessResult run(const std::vector<std::string>& argv, std::optional<std::string> input,
                      std::optional<std::chrono::milliseconds> timeout, bool capture_output = true) override {
        calls.push_back(Call{argv, input, timeout, capture_output});
        // The function gets a reference into calls; running another command from inside it may
        // reallocate the vector and leave that reference dangling.
        if (respond) return respond(calls.back());
        if (results.empty()) return not_found();
        ProcessResult r = std::move(results.front());
        results.pop_front();
        return r;
    }

    // Answers in order; once they run out every command counts as missing.
    void script(ProcessResult r) { results.push_back(std::move(r)); }

    static ProcessResult ok(std::string out = {}) {
        ProcessResult r;
        r.status = ProcessResult::Status::Ok;
        r.exit_code = 0;
        r.out = std::move(out);
        return r;
    }
    static ProcessResult failed(int code = 1, std::string err = {}) {
        ProcessResult r;
        r.status = ProcessResult::Status::Failed;
        r.exit_code = code;
        r.err = std::move(err);
        return r;
    }
    // Sets the status alone; the exit code and output keep ProcessResult's defaults.
    static ProcessResult not_found() {
        ProcessResult r;
        r.status = ProcessResult::Status::NotFound;
        return r;
    }
    static ProcessResult timed_out() {
        ProcessResult r;
        r.status = ProcessResult::Status::TimedOut;
        return r;
    }

    std::vector<Call> calls;
    std::deque<ProcessResult> results;
    std::function<ProcessResult(const Call&)> respond;  // when set, answers every call
};

}  // namespace quorbel::test
