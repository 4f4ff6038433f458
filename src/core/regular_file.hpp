// Reading a whole regular file without ever blocking on, or reading from, anything else.
#pragma once

#include <cstddef>
#include <string>

namespace quorbel {

// The content of the regular file at `path` (a symbolic link is followed). Throws
// std::system_error: the system's error when it cannot be opened or read, EISDIR for a
// directory, FileError::not_regular for a FIFO, device or socket (none of which is opened),
// and EFBIG ("File too large") beyond `limit` bytes, however much the file claims to hold.
std::string read_regular_file(const std::string& path, std::size_t limit);

}  // namespace quorbel
