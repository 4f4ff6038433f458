#include "config/config_files.hpp"

#include "config/constants.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace quorbel {

void create_config_dir() {
    const std::string dir = CONFIG_DIR();
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos < dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0777) == 0) continue;
        const int err = errno;
        struct stat st;
        if (err == EEXIST && ::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        const int reported = err == EEXIST ? ENOTDIR : err;
        throw std::runtime_error(os_error_text(reported, part));
    }
}

std::string os_error_text(int err, const std::string& path) {
    return "[Errno " + std::to_string(err) + "] " + std::strerror(err) + ": '" + path + "'";
}

}  // namespace quorbel
