#include "outside/programs.hpp"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace quorbel::outside {

// Ctrl+Q quits, and answers "n" to the unsaved-changes question when there is one; Ctrl+S
// saves under the document's own name.
Program ours(const std::string& binary) {
    Program p;
    p.name = "ours";
    p.command = {binary};
    p.quit = "\x11";
    p.quit_discarding = "\x11n";
    p.save = "\x13";
    p.saved = U"Saved (";
    p.modified_after_name = U" *";
    return p;
}

std::optional<Program> nano() {
    const auto path = find_program("nano");
    if (!path) return std::nullopt;
    Program p;
    p.name = "nano";
    p.command = {*path, "--ignorercfiles"};
    p.quit = "\x18";
    p.quit_discarding = "\x18n";
    p.save = "\x0f\r";  // Ctrl+O, and Enter to the name it offers
    p.saved = U"Wrote";
    p.modified = U"Modified";
    return p;
}

std::optional<Program> vim() {
    const auto path = find_program("vim");
    if (!path) return std::nullopt;
    Program p;
    p.name = "vim";
    p.command = {*path, "-u", "NONE", "-N"};
    p.quit = ":q!\r";
    p.quit_discarding = "\x1b:q!\r";
    p.start_typing = "i";
    p.typing_shown = U"-- INSERT --";
    p.stop_typing = "\x1b";
    p.save = ":w\r";
    p.saved = U"written";
    return p;
}

std::optional<std::string> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace quorbel::outside
