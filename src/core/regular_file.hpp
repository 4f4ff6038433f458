// Reading a whole regular file without ever blocking on, or reading from, anything else.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace quorbel {

// The content of the regular file at `path` (a symbolic link is followed). Throws
// std::system_error: the system's error when it cannot be opened or read, EISDIR for a
// directory, FileError::not_regular for a FIFO, device or socket (none of which is opened),
// and EFBIG ("File too large") beyond `limit` bytes, however much the file claims to hold.
std::string read_regular_file(const std::string& path, std::size_t limit);

// The same file handed over in blocks as it is read, so that nothing needs to hold it whole.
void read_regular_file_blocks(const std::string& path, std::size_t limit,
                              const std::function<void(std::string_view)>& take);

// The same file read straight into the caller's memory: room() tells where the next bytes go,
// took(n) that n bytes (at least one) went there.
void read_regular_file_into(const std::string& path, std::size_t limit, const std::function<std::span<char>()>& room,
                            const std::function<void(std::size_t)>& took);

// An open descriptor of the regular file at `path`, after the same checks; the caller owns it.
int open_regular_file(const std::string& path, std::size_t limit);

}  // namespace quorbel
