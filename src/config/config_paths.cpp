/*
 * Builds the configuration paths from the home directory, looked up afresh on each call, and makes
 * the directory level by level. A changed HOME therefore takes effect at the next call. Each file
 * path is the directory plus a fixed name, so they all move together.
 */
#include "config/config_paths.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <stdexcept>
#include <unistd.h>

namespace quorbel {

std::string config_dir() {
    const char* home = std::getenv("HOME");
    if (home == nullptr) {
        const passwd* pw = ::getpwuid(::getuid());
        // With no home known the tilde stays as a plain character, which makes the path relative
        // to the working directory.
        if (pw == nullptr || pw->pw_dir == nullptr) return "~/.config/quorbel";
        home = pw->pw_dir;
    }
    // Copied before the slashes are cut: "/home/u/" becomes "/home/u", and "/" becomes empty,
    // giving "/.config/quorbel".
    std::string dir = home;
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir + "/.config/quorbel";
}

std::string settings_path() { return config_dir() + "/quorbel.conf"; }
std::string legacy_settings_path() { return config_dir() + "/config"; }
std::string keys_path() { return config_dir() + "/keys.conf"; }
std::string legacy_keys_path() { return config_dir() + "/keys.toml"; }

void create_config_dir() {
    const std::string dir = config_dir();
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
