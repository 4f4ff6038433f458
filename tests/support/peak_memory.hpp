// The process's resident memory as the kernel counts it, for checks that work stays within a
// memory bound: the peak can be reset, so that one step is measured on its own.
#pragma once

#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace quorbel::testing {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
inline std::size_t status_bytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == field + ":") {
            std::size_t kib = 0;
            in >> kib;
            return kib << 10;
        }
        std::getline(in, key);
    }
    return 0;
}

inline std::size_t peak_memory() { return status_bytes("VmHWM"); }

// Returns memory freed earlier to the system and starts a new peak at what is resident now,
// which it returns.
inline std::size_t reset_peak_memory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return status_bytes("VmRSS");
}

}  // namespace quorbel::testing
