/*
 * Expands a leading tilde and derives the configuration paths from it, asking for the home
 * directory again on each call so that nothing is cached.
 */
#include "config/constants.hpp"

#include <cstdlib>
#include <optional>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace quorbel {
namespace {

std::optional<std::string> home_directory() {
    if (const char* home = std::getenv("HOME")) return std::string(home);
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, so a fixed size stands in.
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with found left null, so both are tested. The directory text
    // lies in buf and must be copied before returning.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return std::string(found->pw_dir);
    return std::nullopt;
}

}  // namespace

std::string expand_home(std::string_view path) {
    if (path.empty() || path[0] != '~') return std::string(path);
    auto home = home_directory();
    if (!home) return std::string(path);
    while (!home->empty() && home->back() == '/') home->pop_back();
    return *home + std::string(path.substr(1));
}

std::string CONFIG_DIR() { return expand_home("~/.config/quorbel"); }
std::string SETTINGS_PATH() { return CONFIG_DIR() + "/quorbel.conf"; }
std::string LEGACY_SETTINGS_PATH() { return CONFIG_DIR() + "/config"; }
std::string KEYS_PATH() { return CONFIG_DIR() + "/keys.conf"; }
std::string LEGACY_KEYS_PATH() { return CONFIG_DIR() + "/keys.toml"; }

}  // namespace quorbel
