// Reading a whole document file into memory, refusing what is not a regular file.
#pragma once

#include <cstddef>
#include <string>

namespace quorbel {

// Throws FormatError with the system's words for the cause ("No such file or directory",
// "Is a directory", ...). A FIFO or device is refused without being read, so opening one
// can never block. Files larger than `limit` bytes are refused.
std::string read_file_bytes(const std::string& path, std::size_t limit);

}  // namespace quorbel
