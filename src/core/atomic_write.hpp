// Replacing a file's content so that a failure never leaves it half written: the new
// content goes to a temporary file beside the destination, which is then renamed over it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_stamp.hpp"

namespace quorbel {

// Writes `data` to `path` through a flushed temporary file in the same directory. The
// destination keeps its permission bits, and its owner and group where the writer may set
// them; a symbolic link is followed to its target. Only a regular file that the writer may
// write is replaced: a directory (EISDIR), FIFO, device or socket (FileError::not_regular)
// at the destination, or a file without write permission (EACCES), is an error and is left
// untouched. Temporary files that earlier writes to the same destination left behind (their
// process killed before the rename) are removed before this one is made.
// On failure the old file is intact, the temporary file is gone, and a std::system_error
// (a std::runtime_error) is thrown whose what() is the cause in words, such as
// "Permission denied", and whose code() is the errno value or the FileError.
// `written`, when given, receives the stamp of the file as written (which the rename does
// not change), if known.
void write_file_atomic(const std::string& path, std::string_view data,
                       std::optional<FileStamp>* written = nullptr);

// Hands the next block of a file's content to the writer.
using WriteBlock = std::function<void(std::string_view)>;
// The same, with the content made while it is written, so that it is never held whole:
// fill(write) calls write with each block in turn. A throw from fill, or from write on a failed
// write, ends the write as any failure does, the old file intact, and goes on to the caller.
void write_file_atomic(const std::string& path, const std::function<void(const WriteBlock&)>& fill,
                       std::optional<FileStamp>* written = nullptr);

// The start of every temporary file name used for a destination named `name` (its last
// component): short, so that any legal name can be written, and the same for each write.
std::string temporary_name_prefix(std::string_view name);

}  // namespace quorbel
