/*
 * Runs a child process with optional input, captured output and time-out, and returns its exit
 * code and texts. One poll loop feeds standard input and drains both outputs together, so neither
 * side can stall on a full pipe while the other waits. The loop ends when the child has exited or
 * no pipe is left open; after that the remaining output is collected, or the child is waited for.
 * Once the spawn has succeeded, the child is reaped through wait_child, on a time-out after a
 * kill.
 */
#include "core/subprocess.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorbel {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait without pipe activity looks whether the child has exited; a child that
// left a grandchild holding its output pipes still counts as finished.
constexpr int CHILD_CHECK_INTERVAL_MS = 50;

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }
    int get() const { return fd_; }
    void reset(int fd) {
        close();
        fd_ = fd;
    }
    // Resetting fd_ to -1 makes a second close harmless, and -1 is also how the poll loop knows
    // that a pipe end is finished or was never opened.
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

struct Pipe {
    Fd read, write;
    bool open() {
        int fds[2];
        // Close-on-exec keeps these descriptors out of the child, except for the copies dup2 makes
        // on its standard streams. A stray write end there would keep its own input from ever
        // ending.
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        read.reset(fds[0]);
        write.reset(fds[1]);
        return true;
    }
};

// Writing to a child that closed its standard input raises SIGPIPE; it is held back for this
// thread while the child runs and any pending one is discarded afterwards.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was pending before this object existed belongs to someone else, so the
        // destructor then discards none.
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;
    ~SigpipeBlock() {
        if (!was_pending_) {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGPIPE);
            const timespec zero{0, 0};
            // Must come before the old mask is restored, or a pending SIGPIPE would be delivered
            // at that moment. The zero time-out makes the call return -1 at once when nothing is
            // pending.
            while (sigtimedwait(&set, nullptr, &zero) > 0) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }

private:
    sigset_t old_;
    bool was_pending_ = false;
};

// The loop depends on this: drain() reads until EAGAIN, and a blocking write larger than the room
// in the pipe would stop the parent from reading the child's output.
void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is available; false once the writer has closed its end (or on error).
bool drain(int fd, std::string& into) {
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;
    }
}

// Returns the raw wait status once the child is reaped, -1 while it still runs (only with
// WNOHANG), or -2 when waitpid fails. A raw status is not yet an exit code; finished() decodes it.
int wait_child(pid_t pid, int options) {
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, options);
        if (r == pid) return status;
        if (r == 0) return -1;  // still running (WNOHANG)
        if (errno != EINTR) return -2;
    }
}

ProcessResult finished(int status, std::string out, std::string err) {
    ProcessResult result;
    result.out = std::move(out);
    result.err = std::move(err);
    // A negative status from wait_child and a death by signal both end as Failed without an exit
    // code being set here. A child that exits with 3 gives exit_code 3 and Failed, one that exits
    // with 0 gives Ok.
    if (status >= 0 && WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
        result.status = result.exit_code == 0 ? ProcessResult::Status::Ok : ProcessResult::Status::Failed;
    } else {
        result.status = ProcessResult::Status::Failed;
    }
    return result;
}

class SystemProcessRunner : public ProcessRunner {
public:
    ProcessResult run(const std::vector<std::string>& argv, std::optional<std::string> input,
                      std::optional<std::chrono::milliseconds> timeout, bool capture_output) override {
        ProcessResult failed;
        if (argv.empty()) {
            failed.status = ProcessResult::Status::NotFound;
            return failed;
        }
        // A plain time point (max when there is no time-out) rather than an optional one, which
        // optimising compilers wrongly take for maybe-uninitialised.
        const bool has_deadline = timeout.has_value();
        const Clock::time_point deadline = has_deadline ? Clock::now() + *timeout : Clock::time_point::max();

        Pipe in, out, err;
        // Pipes that are not needed stay at -1, and the loop below skips them.
        if ((input && !in.open()) || (capture_output && (!out.open() || !err.open()))) return failed;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input)
            posix_spawn_file_actions_adddup2(&actions, in.read.get(), STDIN_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (capture_output) {
            posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
            posix_spawn_file_actions_adddup2(&actions, err.write.get(), STDERR_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        }
        // The child starts with default signal handling whatever this process installed.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setsigmask(&attr, &none);
        // The signal set and mask given above take effect only with these flags.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

        std::vector<char*> args;
        // The pointers refer to the strings in argv, which outlive the spawn; the list must end in
        // a null pointer.
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);

        SigpipeBlock sigpipe_block;
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        if (rc != 0) {
            failed.status = (rc == ENOENT || rc == ENOTDIR || rc == EACCES || rc == ENOEXEC)
                                ? ProcessResult::Status::NotFound
                                : ProcessResult::Status::Failed;
            return failed;
        }
        // The parent must drop its copies of the child's ends. While it held a write end, reading
        // the output would never reach its end, and while it held the read end, a child that
        // closed its input would go unnoticed.
        in.read.close();
        out.write.close();
        err.write.close();
        // Readable once the child has ended, so that no wait outlasts it by a polling interval;
        // without it (an older kernel) the child is looked for between times.
        Fd ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

        std::string to_write = input.value_or(std::string());
        std::size_t written = 0;
        if (input) {
            set_nonblocking(in.write.get());
            // With nothing to write, closing at once is what tells the child that its input has
            // ended.
            if (to_write.empty()) in.write.close();
        }
        if (capture_output) {
            set_nonblocking(out.read.get());
            set_nonblocking(err.read.get());
        }
        std::string out_text, err_text;
        int status = -1;
        bool exited = false;

        // The poll set is rebuilt on each turn, so ends closed in the last turn drop out.
        for (;;) {
            pollfd fds[4];
            nfds_t n = 0;
            Fd* owners[4];
            auto add = [&](Fd& fd, short events) {
                if (fd.get() < 0) return;
                fds[n] = pollfd{fd.get(), events, 0};
                owners[n] = &fd;
                ++n;
            };
            add(in.write, POLLOUT);
            add(out.read, POLLIN);
            add(err.read, POLLIN);
            // Tested before `ended` is added, so that the pidfd alone does not keep the loop going
            // once the pipes are done.
            if (n == 0 || exited) break;
            add(ended, POLLIN);

            int wait_ms = CHILD_CHECK_INTERVAL_MS;
            if (has_deadline) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0) return kill_and_reap(pid);
                // The time left was cut to whole milliseconds, so one is added to keep the wait
                // from ending short: 30.6 ms left counts as 30 and waits 31, while 200 ms left
                // waits the usual 50.
                wait_ms = std::min<long long>(wait_ms, left.count() + 1);
            }
            const int ready = poll(fds, n, wait_ms);
            if (ready < 0 && errno != EINTR) break;
            for (nfds_t i = 0; ready > 0 && i < n; ++i) {
                // The pidfd only wakes the poll; the exit itself is picked up by wait_child below.
                if (fds[i].revents == 0 || owners[i] == &ended) continue;
                Fd& fd = *owners[i];
                if (&fd == &in.write) {
                    // The child no longer reads its input, so the rest of it is dropped and the
                    // run goes on.
                    if (fds[i].revents & (POLLERR | POLLHUP)) {
                        in.write.close();
                        continue;
                    }
                    const ssize_t w = ::write(fd.get(), to_write.data() + written, to_write.size() - written);
                    if (w > 0) written += static_cast<std::size_t>(w);
                    // A partial write or a full pipe leaves the end open for the next turn.
                    // Closing it after the last byte gives the child its end of input.
                    if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == to_write.size()) in.write.close();
                } else if (!drain(fd.get(), &fd == &out.read ? out_text : err_text)) {
                    fd.close();
                }
            }
            const int s = wait_child(pid, WNOHANG);
            // A failed wait (-2) also counts as exited, so the loop cannot go on for a child that
            // can no longer be waited for.
            if (s != -1) {
                status = s;
                exited = true;
            }
        }
        if (exited) {
            // Whatever is already in the pipes still belongs to the answer.
            if (out.read.get() >= 0) drain(out.read.get(), out_text);
            if (err.read.get() >= 0) drain(err.read.get(), err_text);
        } else {
            // Reached with the child perhaps still running, after its pipes closed or poll failed.
            // A child waiting for more input must see its end, or the wait below could last for
            // good.
            in.write.close();
            if (has_deadline) {
                for (;;) {
                    const int s = wait_child(pid, WNOHANG);
                    if (s != -1) {
                        status = s;
                        break;
                    }
                    const auto left = deadline - Clock::now();
                    if (left <= Clock::duration::zero()) return kill_and_reap(pid);
                    if (ended.get() >= 0) {
                        pollfd end{ended.get(), POLLIN, 0};
                        // Rounded up, since 0.4 ms cut to 0 would make poll return at once and the
                        // loop spin until the deadline.
                        poll(&end, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
                    } else {
                        timespec pause{0, 5'000'000};
                        nanosleep(&pause, nullptr);
                    }
                }
            } else {
                status = wait_child(pid, 0);
            }
        }
        return finished(status, std::move(out_text), std::move(err_text));
    }

private:
    static ProcessResult kill_and_reap(pid_t pid) {
        kill(pid, SIGKILL);
        // SIGKILL cannot be caught, so this blocking wait is for the child's end and leaves no
        // zombie. Output gathered so far is not part of the result.
        wait_child(pid, 0);
        ProcessResult result;
        result.status = ProcessResult::Status::TimedOut;
        return result;
    }
};

}  // namespace

// One runner serves all callers; run() keeps its state in local variables, so nothing carries over
// from one call to the next.
ProcessRunner& system_process_runner() {
    static SystemProcessRunner runner;
    return runner;
}

}  // namespace quorbel
