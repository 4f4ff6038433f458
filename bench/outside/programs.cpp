/*
 * Builds the Program records: the command to start, the keys to type and the screen text that
 * proves a step took effect. The two installed editors are first looked up with find_program, and
 * their makers return nullopt when it finds nothing. Fields a maker leaves out stay empty strings.
 */
#include "outside/programs.hpp"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace quorbel::outside {

// Ctrl+Q quits, and answers "n" to the unsaved-changes question when there is one; Ctrl+S
// saves under the document's own name.
Program ours(const std::string& binary) {
    return {.name = "ours",
            .command = {binary},
            .quit = "\x11",
            .quit_discarding = "\x11n",
            .save = "\x13",
            .saved = U"Saved (",
            .modified_after_name = U" *"};
}

std::optional<Program> nano() {
    const auto path = find_program("nano");
    if (!path) return std::nullopt;
    return Program{.name = "nano",
                   .command = {*path, "--ignorercfiles"},
                   .quit = "\x18",
                   .quit_discarding = "\x18n",
                   .save = "\x0f\r",  // Ctrl+O, and Enter to the name it offers
                   .saved = U"Wrote",
                   .modified = U"Modified"};
}

std::optional<Program> vim() {
    const auto path = find_program("vim");
    if (!path) return std::nullopt;
    // The first quit runs in normal mode, so it starts straight with the colon. The discarding
    // quit and stop_typing begin with Escape, because after "i" the colon would be typed into the
    // document.
    return Program{.name = "vim",
                   .command = {*path, "-u", "NONE", "-N"},
                   .quit = ":q!\r",
                   .quit_discarding = "\x1b:q!\r",
                   .start_typing = "i",
                   .typing_shown = U"-- INSERT --",
                   .stop_typing = "\x1b",
                   .save = ":w\r",
                   .saved = U"written"};
}

std::optional<std::string> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty element of PATH stands for the current directory, so "::" yields "./vim".
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace quorbel::outside
