// The rows of the help screen: a fixed key reference followed by the built-in shortcuts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// The fixed rows, with the display names of the configured help and action keys filled in.
std::vector<std::u32string> help_fixed_rows(std::u32string_view help_key, std::u32string_view action_key);

// A command row: the description ends at column 41 and the key starts at column 45.
std::u32string help_command_row(std::u32string_view description, std::u32string_view key);

// A shortcut row, lined up with the command rows while the description fits in 40 columns.
std::u32string help_shortcut_row(std::u32string_view description, std::u32string_view label);

}  // namespace quorbel
