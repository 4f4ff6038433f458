// Checks of the preconditions whose breach would corrupt memory. Unlike assert() they stay in
// every build: each is a compare on a path that is about to touch memory anyway.
#pragma once

namespace quorbel {

// Ends the program with a message that names the broken precondition and where it was checked.
[[noreturn]] void check_failed(const char* what, const char* file, int line) noexcept;

}  // namespace quorbel

#define QUORBEL_CHECK(condition, what)                                                      \
    do {                                                                                    \
        if (!(condition)) [[unlikely]]                                                      \
            ::quorbel::check_failed(what, __FILE__, __LINE__);                              \
    } while (false)
