// Reading a whole document file into memory, refusing what is not a regular file.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace quorbel {

// Throws FormatError with the system's words for the cause ("No such file or directory",
// "Is a directory", ...). A FIFO or device is refused without being read, so opening one
// can never block. Files larger than `limit` bytes are refused.
std::string read_file_bytes(const std::string& path, std::size_t limit);

// The same file handed over in blocks as it is read, so that nothing needs to hold it whole.
void read_file_blocks(const std::string& path, std::size_t limit,
                      const std::function<void(std::string_view)>& take);

// The same file read straight into the caller's memory: room() tells where the next bytes go,
// took(n) that n bytes (at least one) went there.
void read_file_into(const std::string& path, std::size_t limit, const std::function<std::span<char>()>& room,
                    const std::function<void(std::size_t)>& took);

// An open descriptor of the regular file at `path`, after the same checks; the caller owns it.
int open_regular_file_or_fail(const std::string& path, std::size_t limit);

}  // namespace quorbel
