/*
 * Supplies the shared set of outside services, either an installed replacement or the real one
 * built on first use.
 */
#include "fonts/font_system.hpp"

#include "fonts/console_font_scan.hpp"

#include <utility>

namespace quorbel {

namespace {

// Not owned: whoever installs a system keeps it alive until it is replaced.
const FontSystem* installed = nullptr;

std::vector<std::string> split_dirs(const std::string& list) {
    std::vector<std::string> dirs;
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = list.find(':', start);
        std::string dir = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Empty parts are dropped, so "/a::/b:" gives "/a" and "/b".
        if (!dir.empty()) dirs.push_back(dir);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return dirs;
}

}  // namespace

FontSystem system_font_system() {
    Env env = process_env();
    std::vector<std::string> dirs = CONSOLE_FONT_DIRS;
    // A variable that is set but empty yields no directories rather than the defaults.
    if (auto list = env("QUORBEL_CONSOLE_FONT_DIRS")) dirs = split_dirs(*list);
    return {env, &system_process_runner(), &system_tty_port(), &system_console_device(), dirs};
}

const FontSystem& font_system() {
    if (installed) return *installed;
    // Built once, so the directory list is fixed from then on, while env still reads live values.
    static const FontSystem real = system_font_system();
    return real;
}

const FontSystem* install_font_system(const FontSystem* sys) { return std::exchange(installed, sys); }

}  // namespace quorbel
