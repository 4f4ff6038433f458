// File-system steps that both configuration files share: making their directory and
// describing an operating-system error the way their messages show it.
#pragma once

#include <string>

namespace quorbel {

// Creates CONFIG_DIR() and its missing parents. Throws std::runtime_error whose text is
// os_error_text of the cause and the path that could not be made.
void create_config_dir();

// Whether anything is at `path`, a symbolic link counting by its target (a dangling link is
// nothing).
bool path_exists(const std::string& path);

// The whole content of a file. Throws std::runtime_error with os_error_text of the cause
// (a directory gives "Is a directory").
std::string read_config_file(const std::string& path);

// "[Errno 13] Permission denied: '/path'".
std::string os_error_text(int err, const std::string& path);

}  // namespace quorbel
