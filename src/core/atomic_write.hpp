// Replacing a file's content so that a failure never leaves it half written: the new
// content goes to a temporary file beside the destination, which is then renamed over it.
#pragma once

#include <string>
#include <string_view>

namespace quorbel {

// Writes `data` to `path` through a flushed temporary file in the same directory. The
// destination keeps its permission bits, and a symbolic link is followed to its target.
// On failure the old file is intact, the temporary file is gone, and a std::system_error
// (a std::runtime_error) is thrown whose what() is the cause in words, such as
// "Permission denied", and whose code() is the errno value.
void write_file_atomic(const std::string& path, std::string_view data);

}  // namespace quorbel
