/*
 * Prints a failed check to stderr and ends the process.
 */
#include "core/check.hpp"

#include <cstdio>
#include <cstdlib>

namespace quorbel {

void check_failed(const char* what, const char* file, int line) noexcept {
    std::fprintf(stderr, "quorbel: %s:%d: broken precondition: %s\n", file, line, what);
    // Raises SIGABRT; no destructors or atexit handlers run.
    std::abort();
}

}  // namespace quorbel
