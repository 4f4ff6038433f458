#include "config/settings.hpp"

#include "config/config_files.hpp"
#include "config/config_lines.hpp"
#include "config/constants.hpp"
#include "core/atomic_write.hpp"
#include "core/text.hpp"
#include "core/utf8.hpp"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unicode/uchar.h>

namespace quorbel {

const ConfigDefaultEntry CONFIG_DEFAULTS[4] = {
    {"cursor_type", std::string("block")},
    {"cursor_blink", true},
    {"typewriter", std::string("no")},
    {"hide_dotfiles", true},
};

namespace {

struct SchemaEntry {
    std::string_view key;
    std::string_view comment1;
    std::string_view comment2;
    std::string_view default_text;
};

struct SchemaSection {
    std::string_view name;
    std::vector<SchemaEntry> entries;
};

const std::vector<SchemaSection> SETTINGS_SCHEMA = {
    {"display",
     {
         {"cursor_type", "Cursor shape sent to the terminal on startup.", "Options: block (default)  underline  bar",
          "block"},
         {"cursor_blink", "Whether the cursor blinks (terminal controls the rate).", "yes (default)  no", "yes"},
     }},
    {"editing",
     {
         {"typewriter", "Typewriter mode: cursor stays at the bottom, text scrolls up.", "yes  no (default)", "no"},
     }},
    {"files",
     {
         {"hide_dotfiles", "Hide files and directories whose names start with a period.", "yes (default)  no",
          "yes"},
     }},
};

constexpr std::string_view SETTINGS_HEADER =
    "# Quorbel configuration \u2014 ~/.config/quorbel/quorbel.conf\n"
    "# Edit freely and restart Quorbel to apply changes.\n"
    "# Format:  key: value   ('#' and ';' start comment lines)\n"
    "\n";

constexpr std::string_view RUNTIME_HEADER =
    "[runtime]\n"
    "# Values written automatically by Quorbel \u2014 do not edit by hand.\n";

bool is_schema_key(std::string_view key) {
    for (const auto& section : SETTINGS_SCHEMA)
        for (const auto& entry : section.entries)
            if (entry.key == key) return true;
    return false;
}

// Values nest no deeper than this in any older file the program wrote; a deeper one is
// refused before parsing, as writing it out again would recurse once per level.
constexpr int LEGACY_JSON_MAX_DEPTH = 64;

// Whether the arrays and objects of JSON text nest deeper than LEGACY_JSON_MAX_DEPTH. Exact
// for valid JSON; invalid JSON fails to parse anyway.
bool nests_too_deep(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > LEGACY_JSON_MAX_DEPTH) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// A line break inside a key or value would start a line of its own on reading, so one
// arriving from the older JSON file is written as a space.
std::string one_line(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

SettingValue from_json(const nlohmann::ordered_json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
    if (v.is_number_unsigned() && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(v.get<std::uint64_t>());
    return v.dump();
}

// The older JSON file becomes the settings file once; every failure leaves it in place and
// silently ends the conversion.
void convert_legacy_settings() {
    const std::string legacy = LEGACY_SETTINGS_PATH();
    if (path_exists(SETTINGS_PATH()) || !path_exists(legacy)) return;
    const ConfigFile file = read_config_file(legacy);
    if (file.state != ConfigFile::State::read) return;
    const auto cfg = settings_from_legacy_json(file.text);
    if (!cfg) return;
    try {
        save_config(*cfg);
    } catch (const std::exception&) {
        return;
    }
    std::error_code ec;
    std::filesystem::remove(legacy, ec);
}

bool parse_integer(std::u32string_view text, std::int64_t& out) {
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == U'+' || text[0] == U'-')) {
        negative = text[0] == U'-';
        i = 1;
    }
    if (i == text.size()) return false;
    // Accumulated negatively so that the most negative value fits too.
    std::int64_t value = 0;
    bool after_digit = false;
    for (; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'_') {
            if (!after_digit || i + 1 == text.size()) return false;
            after_digit = false;
            continue;
        }
        const int digit = u_charDigitValue(static_cast<UChar32>(c));
        if (digit < 0 || digit > 9 || u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) return false;
        if (value < (INT64_MIN + digit) / 10) return false;
        value = value * 10 - digit;
        after_digit = true;
    }
    if (!negative) {
        if (value == INT64_MIN) return false;
        value = -value;
    }
    out = value;
    return true;
}

}  // namespace

SettingValue parse_setting_value(std::string_view raw) {
    std::string lower(raw);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    if (lower == "true" || lower == "yes") return true;
    if (lower == "false" || lower == "no") return false;
    std::int64_t number = 0;
    if (parse_integer(utf8_decode(raw), number)) return number;
    return std::string(raw);
}

std::string format_setting_value(const SettingValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "yes" : "no";
    if (const std::int64_t* n = std::get_if<std::int64_t>(&value)) return std::to_string(*n);
    return std::get<std::string>(value);
}

std::optional<Settings> settings_from_legacy_json(std::string_view text) {
    if (!is_valid_utf8(text) || nests_too_deep(text)) return std::nullopt;
    // ordered_json keeps members in document order; a repeated name keeps its first place
    // and takes the last value.
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    Settings cfg;
    for (const auto& [key, value] : json.items()) cfg.set(key, from_json(value));
    return cfg;
}

Settings parse_settings_text(std::string_view text) {
    Settings cfg;
    for (const std::string_view raw_line : split_config_lines(text)) {
        if (!is_valid_utf8(raw_line)) continue;
        const std::string_view line = trim(raw_line);
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
        const auto nv = split_name_value(line);
        if (!nv) continue;
        cfg.set(nv->name, parse_setting_value(nv->value));
    }
    return cfg;
}

Settings load_config() {
    try {
        convert_legacy_settings();
        const ConfigFile file = read_config_file(SETTINGS_PATH());
        if (file.state != ConfigFile::State::read) return {};
        return parse_settings_text(file.text);
    } catch (const std::exception&) {
        // Out of memory while parsing: the program goes on with its defaults.
        return {};
    }
}

std::string settings_file_text(const Settings& cfg) {
    std::string out(SETTINGS_HEADER);
    const auto key_line = [&out](std::string_view key, const SettingValue& value) {
        out += one_line(std::string(key));
        out += ": ";
        out += one_line(format_setting_value(value));
        out += '\n';
    };
    for (const auto& section : SETTINGS_SCHEMA) {
        out += "[" + std::string(section.name) + "]\n";
        for (const auto& entry : section.entries) {
            out += "# " + std::string(entry.comment1) + "\n";
            out += "# " + std::string(entry.comment2) + "\n";
            const SettingValue* value = cfg.find(entry.key);
            key_line(entry.key, value ? *value : SettingValue(std::string(entry.default_text)));
            out += '\n';
        }
        out += '\n';
    }
    bool runtime = false;
    for (const auto& [key, value] : cfg) {
        if (is_schema_key(key)) continue;
        if (!runtime) out += RUNTIME_HEADER;
        runtime = true;
        key_line(key, value);
    }
    if (runtime) out += '\n';
    // The lines are joined, not terminated; the list always ends with an empty line.
    out.pop_back();
    return out;
}

void save_config(const Settings& cfg) {
    // Lines that could not be read would be lost by rewriting the file from `cfg`.
    const ConfigFile current = read_config_file(SETTINGS_PATH());
    if (current.state == ConfigFile::State::unreadable) throw std::runtime_error(current.error);
    create_config_dir();
    write_file_atomic(SETTINGS_PATH(), settings_file_text(cfg));
}

bool add_config_defaults(Settings& cfg) {
    bool added = false;
    for (const auto& d : CONFIG_DEFAULTS) {
        if (cfg.contains(d.key)) continue;
        cfg.set(d.key, d.value);
        added = true;
    }
    return added;
}

bool setting_truth(const SettingValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b;
    if (const std::int64_t* n = std::get_if<std::int64_t>(&value)) return *n != 0;
    return !std::get<std::string>(value).empty();
}

std::optional<int> saved_font_size(const Settings& cfg) {
    const SettingValue* value = cfg.find("font_size");
    if (value == nullptr) return std::nullopt;
    const std::int64_t* n = std::get_if<std::int64_t>(value);
    if (n == nullptr) return std::nullopt;
    return static_cast<int>(std::clamp<std::int64_t>(*n, FONT_SIZE_MIN, FONT_SIZE_MAX));
}

}  // namespace quorbel
