// The rows of the help screen: a fixed key reference followed by the built-in shortcuts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// Every row of the help screen: the fixed rows, then one row per built-in shortcut as shipped
// (whatever the keys file rebinds), then a blank row.
std::vector<std::u32string> help_rows(std::u32string_view help_key, std::u32string_view action_key);

std::u32string help_title(std::u32string_view help_key, std::u32string_view action_key);

// The fixed rows, with the display names of the configured help and action keys filled in.
std::vector<std::u32string> help_fixed_rows(std::u32string_view help_key, std::u32string_view action_key);

// A command row: the description ends at column 41 and the key starts at column 45.
std::u32string help_command_row(std::u32string_view description, std::u32string_view key);

// A shortcut row, lined up with the command rows while the description fits in 40 columns.
std::u32string help_shortcut_row(std::u32string_view description, std::u32string_view label);

}  // namespace quorbel
