// The keys file ~/.config/quorbel/keys.conf: the user's shortcut bindings and the help and
// action keys. Written once with every default and its comment, then only read.
#pragma once

#include "config/ordered_map.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// The 26 actions of DEFAULT_SHORTCUTS in table order, then "_help_key" and "_action_key".
// Two actions may share a code; the later one in table order is the one the key triggers.
using KeyMap = OrderedMap<int>;

// Where warnings about the keys file go. While the curses screen is up they would be wiped,
// so the editor collects them and the program prints them once the terminal is restored;
// without a list each warning goes to standard error at once.
using KeysWarnings = std::vector<std::string>;

// Reads the bindings, converting the older keys.toml once and writing the default file when
// there is none. Never fails: every problem becomes a warning and the defaults stay.
KeyMap load_keys(KeysWarnings* warnings = nullptr);

// The bindings that the text of a keys file gives, with its warnings.
KeyMap keys_from_text(std::string_view text, KeysWarnings* warnings = nullptr);

// The bindings converted from the text of the older keys.toml; nothing when it is not UTF-8.
std::optional<KeyMap> keys_from_legacy_text(std::string_view text);

// Writes the keys file: every shortcut at its default, or as `overrides` (action to code)
// binds it. A failure is reported as a warning; the result says whether the file was written.
bool save_keys(const std::optional<KeyMap>& overrides = std::nullopt, KeysWarnings* warnings = nullptr);

// The complete text that save_keys writes.
std::string keys_file_text(const std::optional<KeyMap>& overrides = std::nullopt);

// "ESC", "CTRL_SPACE" or "F1".."F19" in any letter case to its key code.
std::optional<int> parse_special_key(std::string_view value);

// The text in quotes for a warning, with backslash escapes for the quote, backslash, tab and
// every character that does not print.
std::string quote_for_message(std::string_view text);

// Prints held warnings to standard error, one line each.
void print_keys_warnings(const KeysWarnings& warnings);

}  // namespace quorbel
