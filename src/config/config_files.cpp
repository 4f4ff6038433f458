/*
 * Makes the configuration directory one path level at a time and turns the outcome of a read into
 * a value whose state tells a missing file from one that must be left alone. Making the directory
 * reports failure by throwing, while reading catches standard exceptions and keeps their text.
 * Both get their wording for system errors from the same function, so the messages look alike.
 */
#include "config/config_files.hpp"

#include "config/constants.hpp"
#include "core/regular_file.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace quorbel {

void create_config_dir() {
    const std::string dir = CONFIG_DIR();
    // Stops at each slash after the first character and once more at the end: "/a/b" makes "/a",
    // then "/a/b".
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos < dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0777) == 0) continue;
        // Saved at once, because the stat call below can overwrite errno.
        const int err = errno;
        struct stat st;
        if (err == EEXIST && ::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        // Something other than a directory holds the name, or a dangling link does, so the cause
        // is told as ENOTDIR.
        const int reported = err == EEXIST ? ENOTDIR : err;
        throw std::runtime_error(os_error_text(reported, part));
    }
}

bool path_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

ConfigFile read_config_file(const std::string& path) {
    ConfigFile file;
    try {
        file.text = read_regular_file(path, CONFIG_FILE_MAX_BYTES);
        file.state = ConfigFile::State::read;
    } catch (const std::system_error& e) {
        file.text.clear();
        // Nothing is there, as path_exists sees it: no entry, or a file where a folder belongs.
        if (e.code() == std::errc::no_such_file_or_directory || e.code() == std::errc::not_a_directory) {
            file.state = ConfigFile::State::absent;
        } else {
            file.state = ConfigFile::State::unreadable;
            file.error = file_error_text(e.code(), path);
        }
    } catch (const std::exception& e) {
        // Memory ran out, most likely; the file stays as unreadable as any other.
        file.text.clear();
        file.state = ConfigFile::State::unreadable;
        file.error = e.what();
    }
    return file;
}

std::string os_error_text(int err, const std::string& path) {
    return "[Errno " + std::to_string(err) + "] " + std::strerror(err) + ": '" + path + "'";
}

std::string file_error_text(const std::error_code& code, const std::string& path) {
    if (code.category() == std::generic_category() || code.category() == std::system_category())
        return os_error_text(code.value(), path);
    return code.message() + ": '" + path + "'";
}

}  // namespace quorbel
