// The settings file ~/.config/quorbel/quorbel.conf: a flat, ordered mapping of user
// preferences and remembered values, read afresh by each caller and written back whole.
#pragma once

#include "config/ordered_map.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quorbel {

// A boolean, a whole number or text (UTF-8), as the reader coerces a value.
using SettingValue = std::variant<bool, std::int64_t, std::string>;

// Insertion-ordered; reassigning a key keeps its place.
using Settings = OrderedMap<SettingValue>;

// What the editor's constructor adds when the file lacks a key, in this order.
struct ConfigDefaultEntry {
    std::string_view key;
    SettingValue value;
};
extern const ConfigDefaultEntry CONFIG_DEFAULTS[4];

// Reads the settings file (after converting the older JSON file once, when only that one
// exists). Never fails: a missing or unreadable file gives an empty mapping, and a line that
// is not valid UTF-8 is skipped.
Settings load_config();

// Rewrites the whole settings file from `cfg`. Throws std::runtime_error when the directory
// or the file cannot be written, and when a file is there that cannot be read (its lines
// would be lost); callers ignore that and go on.
void save_config(const Settings& cfg);

// The mapping that the lines of a settings file give.
Settings parse_settings_text(std::string_view text);

// The mapping held by the text of the older JSON settings file; nothing when the text is not
// UTF-8, not a JSON object, or nests too deeply to be converted safely.
std::optional<Settings> settings_from_legacy_json(std::string_view text);

// "yes"/"true" and "no"/"false" in any letter case become booleans, integer texts numbers.
SettingValue parse_setting_value(std::string_view raw);
std::string format_setting_value(const SettingValue& value);

// The complete text that save_config writes for `cfg`.
std::string settings_file_text(const Settings& cfg);

// Adds each CONFIG_DEFAULTS entry that `cfg` lacks; true when anything was added.
bool add_config_defaults(Settings& cfg);

// False for boolean false, the number 0 and empty text; true for everything else.
bool setting_truth(const SettingValue& value);

// The saved "font_size" clamped to FONT_SIZE_MIN..FONT_SIZE_MAX; nothing when it is absent
// or not a whole number, so that such a value counts as missing.
std::optional<int> saved_font_size(const Settings& cfg);

}  // namespace quorbel
