// The one table of commands that keys reach by action name: each command's command-mode
// letter and what it does from command mode and from a key binding. The command-mode letter
// table, the dispatcher and the shortcut route all read it; the default keys of the bindable
// commands are DEFAULT_SHORTCUTS'.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace quorbel {

class Editor;

using Command = void (*)(Editor&);

struct CommandDef {
    std::string_view name;  // the action name of the keys file and the dispatcher
    char letter;            // command-mode letter (a lower-case one works in either case); 0: none
    Command by_letter;      // from command mode; nullptr when no letter reaches it
    Command by_shortcut;    // from a key binding; nullptr when no binding reaches it
    bool redraw_after_shortcut;
};

std::span<const CommandDef> commands();

// The row of that exact name, or nullptr.
const CommandDef* find_command(std::string_view name);

// Key code to action name for command mode: each letter, and each lower-case letter's
// upper-case twin too.
std::map<int, std::string> command_letter_map();

}  // namespace quorbel
