// File-system steps that both configuration files share: making their directory, reading a
// file without ever blocking or exhausting memory, and describing an error the way their
// messages show it.
#pragma once

#include <cstddef>
#include <string>
#include <system_error>

namespace quorbel {

// No real configuration file comes near this; anything larger is not read.
inline constexpr std::size_t CONFIG_FILE_MAX_BYTES = 1 << 20;

// Creates CONFIG_DIR() and its missing parents. Throws std::runtime_error whose text is
// os_error_text of the cause and the path that could not be made.
void create_config_dir();

// Whether anything is at `path`, a symbolic link counting by its target (a dangling link is
// nothing).
bool path_exists(const std::string& path);

// What reading a configuration file found. A file that is there but unreadable (no
// permission, a directory, FIFO or device, larger than CONFIG_FILE_MAX_BYTES) must never be
// written over: its lines would be lost.
struct ConfigFile {
    enum class State { read, absent, unreadable };
    State state = State::absent;
    std::string text;   // the whole content when read
    std::string error;  // file_error_text of the cause when unreadable
};

// Reads a regular file as documents are read: opened without blocking, nothing else opened,
// capped at CONFIG_FILE_MAX_BYTES. Every failure is in the result.
ConfigFile read_config_file(const std::string& path);

// "[Errno 13] Permission denied: '/path'".
std::string os_error_text(int err, const std::string& path);

// os_error_text for an error of the system; "Not a regular file: '/path'" for ours.
std::string file_error_text(const std::error_code& code, const std::string& path);

}  // namespace quorbel
