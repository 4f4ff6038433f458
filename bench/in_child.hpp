// Measuring in a fresh child process, so that one program's memory is counted from its start
// of work and nothing a benchmark built before is in the figure.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace quorbel::bench {

// Runs `measure` in a child process and returns what it reports.
inline std::map<std::string, double> in_child(const std::function<std::map<std::string, double>()>& measure) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        for (const auto& [k, v] : measure()) out += k + " " + std::to_string(v) + "\n";
        if (::write(fds[1], out.data(), out.size()) < 0) _exit(1);
        _exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[4096];
    for (ssize_t r; (r = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(r));
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    std::map<std::string, double> out;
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

}  // namespace quorbel::bench
