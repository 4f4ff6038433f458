/*
 * Notes the first termination signal in one flag, which the rest of the program polls, and later
 * lets that signal kill the process by its default action.
 */
#include "core/termination.hpp"

#include <csignal>

namespace quorbel {
namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void note_termination(int sig) {
    // A later signal doesn't replace the first: SIGTERM after SIGINT still ends as SIGINT.
    if (g_signal == 0) g_signal = sig;
}

constexpr int TERMINATION_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void install_termination_handlers() {
    struct sigaction sa {};
    sa.sa_handler = note_termination;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART
    for (int sig : TERMINATION_SIGNALS) sigaction(sig, &sa, nullptr);
}

int pending_termination_signal() { return g_signal; }

void end_by_pending_termination_signal() {
    const int sig = g_signal;
    if (sig == 0) return;
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    // A blocked signal would stay pending after the raise, and the process would live on.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(sig);
}

}  // namespace quorbel
