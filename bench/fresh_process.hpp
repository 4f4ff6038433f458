// Measuring in a fresh process of this program, so that one program's memory is counted from
// its start of work: neither pages that a benchmark built before nor, as in a fork, the pages of
// the process that started it are in the figure.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

extern char** environ;

namespace quorbel::bench {

using Report = std::map<std::string, double>;

namespace detail {

inline std::string format_report(const Report& report) {
    std::string out;
    for (const auto& [k, v] : report) out += k + " " + std::to_string(v) + "\n";
    return out;
}

inline Report read_report(int fd) {
    std::string got;
    char buf[4096];
    for (ssize_t r; (r = ::read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(r));
    Report out;
    char key[64];
    double value = 0;
    for (const char* p = got.c_str(); std::sscanf(p, "%63s %lf", key, &value) == 2;) {
        out[key] = value;
        p = std::strchr(p, '\n');
        if (!p) break;
        ++p;
    }
    return out;
}

// The descriptor on which a fresh process reports to the one that started it.
inline constexpr int REPORT_FD = 3;
inline constexpr const char* PROBE_ARG = "QUORBEL_PROBE_ARG";

}  // namespace detail

// Runs the benchmark `name` of this program in a fresh process of its own, which holds nothing
// that this one allocated, with `arg` for it to read through probe_arg(); returns what it
// reports through report_to_parent().
inline Report in_fresh_process(const std::string& name, const std::string& arg) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    // Both ends above the report descriptor and closed on exec, so that only the copy made
    // for the report stays open in the new program.
    int fds[2];
    for (int i : {0, 1}) {
        fds[i] = ::fcntl(pipe_fds[i], F_DUPFD_CLOEXEC, detail::REPORT_FD + 1);
        ::close(pipe_fds[i]);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], detail::REPORT_FD);
    std::string filter = "--benchmark_filter=^" + name + "(/|$)";
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, filter.data(), nullptr};
    ::setenv(detail::PROBE_ARG, arg.c_str(), 1);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, exe, &actions, nullptr, argv, environ);
    ::unsetenv(detail::PROBE_ARG);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    Report out;
    if (started == 0) {
        out = detail::read_report(fds[0]);
        ::waitpid(pid, nullptr, 0);
    }
    ::close(fds[0]);
    return out;
}

// In a process that in_fresh_process started: its argument; null in any other run.
inline const char* probe_arg() { return std::getenv(detail::PROBE_ARG); }

inline void report_to_parent(const Report& report) {
    const std::string out = detail::format_report(report);
    if (::write(detail::REPORT_FD, out.data(), out.size()) < 0) std::perror("report_to_parent");
}

}  // namespace quorbel::bench
