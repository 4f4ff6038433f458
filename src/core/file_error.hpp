// The errors of reading and writing files that the system has no number for, so that they
// travel in a std::system_error beside the system's own.
#pragma once

#include <system_error>

namespace quorbel {

enum class FileError {
    not_regular = 1,  // "Not a regular file": a device, FIFO or socket where a file belongs
};

const std::error_category& file_error_category();

inline std::error_code make_error_code(FileError e) { return {static_cast<int>(e), file_error_category()}; }

}  // namespace quorbel

template <>
struct std::is_error_code_enum<quorbel::FileError> : std::true_type {};
