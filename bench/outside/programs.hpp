// The editors the benchmark drives, ours and its peers: the command line of each and the keys a
// user presses for each step.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorbel::outside {

struct Program {
    std::string name{};
    std::vector<std::string> command{};     // the file name follows
    std::string quit{};                     // on a document with no unsaved change
    std::string quit_discarding{};          // on one with a change, which is thrown away
    std::string start_typing{};             // the keys after which keys are text, and what shows they took
    std::u32string typing_shown{};
    std::string stop_typing{};
    std::string save{};
    std::u32string saved{};                 // shown once a save is done
    std::u32string modified_after_name{};   // shown right after the file's name while a change is unsaved
    std::u32string modified{};              // or shown anywhere while a change is unsaved
};

Program ours(const std::string& binary);
// nano without the system's settings file, and vim without any (as a user's plain editors);
// nullopt where the program is not installed.
std::optional<Program> nano();
std::optional<Program> vim();

// The path of a program found on PATH, or nullopt.
std::optional<std::string> find_program(const std::string& name);

}  // namespace quorbel::outside
