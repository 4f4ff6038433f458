/*
 * Wraps the regular-file readers so that a std::system_error reaches the caller as a FormatError
 * with only the error code's message. The four functions pass their arguments straight on and
 * differ in how the file is delivered: as one string, in blocks, into the caller's memory or as an
 * open descriptor.
 */
#include "formats/file_bytes.hpp"

#include "core/regular_file.hpp"
#include "formats/format_error.hpp"

#include <system_error>

namespace quorbel {

std::string read_file_bytes(const std::string& path, std::size_t limit) {
    try {
        return read_regular_file(path, limit);
    } catch (const std::system_error& e) {
        throw FormatError(e.code().message());
    }
}

void read_file_blocks(const std::string& path, std::size_t limit,
                      const std::function<void(std::string_view)>& take) {
    try {
        read_regular_file_blocks(path, limit, take);
    } catch (const std::system_error& e) {
        // Blocks may already have gone to take by now, so the caller can be left with part of the
        // file.
        throw FormatError(e.code().message());
    }
}

void read_file_into(const std::string& path, std::size_t limit, const std::function<std::span<char>()>& room,
                    const std::function<void(std::size_t)>& took) {
    try {
        read_regular_file_into(path, limit, room, took);
    } catch (const std::system_error& e) {
        throw FormatError(e.code().message());
    }
}

int open_regular_file_or_fail(const std::string& path, std::size_t limit) {
    try {
        return open_regular_file(path, limit);
    } catch (const std::system_error& e) {
        throw FormatError(e.code().message());
    }
}

}  // namespace quorbel
