/*
 * Turns the text of the keys file into a KeyMap and writes that file from the shortcut table.
 * Loading first carries over an older file when only that one exists, then reads the current file,
 * whose lines replace default bindings one at a time. The special keys are parsed and conflicts
 * looked for after the last line, so the check sees the final bindings. Problems found in the file
 * become warning lines, not exceptions, and when the file can't be read the defaults stand.
 */
#include "config/keys_file.hpp"

#include "config/config_files.hpp"
#include "config/config_lines.hpp"
#include "config/constants.hpp"
#include "config/shortcuts.hpp"
#include "core/atomic_write.hpp"
#include "core/text.hpp"
#include "core/utf8.hpp"

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <unicode/uchar.h>

namespace quorbel {
namespace {

constexpr std::string_view KEYS_HEADER =
    "# Quorbel keyboard shortcuts \u2014 ~/.config/quorbel/keys.conf\n"
    "# Edit this file and restart Quorbel to remap the Ctrl+key shortcuts.\n"
    "#\n"
    "# Format:  action: Key+Name\n"
    "#\n"
    "# Valid key names:\n"
    "#   Ctrl+A  through  Ctrl+Z          (26 combinations)\n"
    "#   Ctrl+Alt+A  through  Ctrl+Alt+Z  (26 combinations)\n"
    "#   Ctrl+]\n"
    "#   Ctrl+\\\n"
    "#\n"
    "# Notes:\n"
    "#   - Key names are case-sensitive: use Ctrl+B, not ctrl+b or CTRL+B.\n"
    "#   - Assigning the same key to two actions logs a warning on startup\n"
    "#     and the last assignment wins.\n"
    "#   - Unknown action names or key names are ignored (warning on stderr).\n"
    "\n";

// The key names here must be ones parse_special_key accepts, and the defaults must match those in
// ReadState and finish_keys.
constexpr std::string_view KEYS_SPECIAL_BLOCK =
    "[special keys]\n"
    "# Key that opens the help / shortcut reference screen.\n"
    "# Valid: ESC  F1-F19  CTRL_SPACE  (default: CTRL_SPACE)\n"
    "help_key: CTRL_SPACE\n"
    "\n"
    "# Key that activates single-letter command mode.\n"
    "# Valid: ESC  F1-F19  CTRL_SPACE  (default: ESC)\n"
    "action_key: ESC\n"
    "\n"
    "\n"
    "[shortcuts]\n";

constexpr int ESC_KEY = 27;

// A null list means the line goes straight to stderr. A stored line carries no line break;
// print_keys_warnings adds it.
void warn(KeysWarnings* warnings, std::string line) {
    if (warnings != nullptr) {
        warnings->push_back(std::move(line));
    } else {
        line += '\n';
        std::fputs(line.c_str(), stderr);
    }
}

bool is_action(std::string_view name) {
    for (const auto& row : DEFAULT_SHORTCUTS)
        if (row.action == name) return true;
    return false;
}

std::optional<int> key_name_code(std::string_view name) {
    const auto it = KEY_NAME_CODES.find(name);
    if (it == KEY_NAME_CODES.end()) return std::nullopt;
    return it->second;
}

// The name written for a code: the label of the row whose default it is, else any key name
// that reads back to it (a converted binding to a key no default uses).
std::optional<std::string_view> name_for_code(int code) {
    // The default rows come first so that a code with several names is written with the label the
    // table shows.
    for (const auto& row : DEFAULT_SHORTCUTS)
        if (row.key == code) return row.label;
    for (const auto& [name, value] : KEY_NAME_CODES)
        if (value == code) return name;
    return std::nullopt;
}

KeyMap default_bindings() {
    KeyMap km;
    for (const auto& row : DEFAULT_SHORTCUTS) km.set(row.action, row.key);
    return km;
}

// Strips each end by itself, so unpaired quotes go too. Double quotes go before single ones: "'x'"
// becomes x, while '"x"' keeps its double quotes.
std::string_view strip_quotes(std::string_view value) {
    for (const char quote : {'"', '\''}) {
        while (!value.empty() && value.front() == quote) value.remove_prefix(1);
        while (!value.empty() && value.back() == quote) value.remove_suffix(1);
    }
    return value;
}

// The older file goes only once its bindings are safely in the new one.
void convert_legacy_keys(KeysWarnings* warnings) {
    const std::string legacy = LEGACY_KEYS_PATH();
    // An existing new file always wins, and the older one is then left untouched.
    if (path_exists(KEYS_PATH()) || !path_exists(legacy)) return;
    const ConfigFile file = read_config_file(legacy);
    if (file.state != ConfigFile::State::read) return;
    const auto converted = keys_from_legacy_text(file.text);
    // A failed conversion or write returns before the removal below, so the older file stays for
    // another try.
    if (!converted || !save_keys(*converted, warnings)) return;
    std::error_code ec;
    std::filesystem::remove(legacy, ec);
}

// Starts from the defaults, so whatever the file leaves out keeps its usual key. The special keys
// stay as text until finish_keys parses them; if one is given twice, only the last text counts.
struct ReadState {
    KeyMap bindings = default_bindings();
    std::string help_text = "CTRL_SPACE";
    std::string action_text = "ESC";
};

void read_keys_lines(std::string_view text, ReadState& state, KeysWarnings* warnings) {
    const auto lines = split_config_lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        // Checked line by line, so the bindings read above a malformed line stay in force while
        // everything from that line on is dropped.
        if (!is_valid_utf8(lines[i])) {
            warn(warnings, "quorbel: could not read keys.conf: invalid UTF-8 in line " + number);
            return;
        }
        const std::string_view line = trim(lines[i]);
        // Section headings are skipped like remarks, so a setting works under whichever heading it
        // stands.
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
        const auto nv = split_name_value(line);
        if (!nv) continue;
        const std::string_view value = strip_quotes(nv->value);
        if (nv->name == "help_key") {
            state.help_text = value;
        } else if (nv->name == "action_key") {
            state.action_text = value;
        } else if (!is_action(nv->name)) {
            warn(warnings, "quorbel: keys.conf line " + number + ": unknown action " + quote_for_message(nv->name) +
                               ", ignored");
        } else if (const auto code = key_name_code(value)) {
            state.bindings.set(nv->name, *code);
        } else {
            warn(warnings, "quorbel: keys.conf line " + number + ": unknown key " + quote_for_message(value) +
                               " for action " + quote_for_message(nv->name) + ", keeping default");
        }
    }
}

// Walks the actions in table order, so the action named as winning is the later one, which
// is also the one the editor's reverse lookup keeps.
void report_conflicts(const KeyMap& km, KeysWarnings* warnings) {
    std::map<int, std::string_view> last_seen;
    for (const auto& [name, code] : km) {
        // Names with a leading underscore, such as the two special keys, are left out, so sharing
        // a key with an action gives no warning.
        if (!name.empty() && name[0] == '_') continue;
        const auto [it, first] = last_seen.try_emplace(code, name);
        if (first) continue;
        const std::string later = quote_for_message(name);
        warn(warnings, "quorbel: keys.conf conflict: " + later + " and " + quote_for_message(it->second) +
                           " both mapped to the same key, " + later + " wins");
        // Keeps the latest holder for the next comparison: with a, b and c on one key, b is said
        // to win over a, then c over b.
        it->second = name;
    }
}

// The special keys after the lines were read, then the conflict check.
KeyMap finish_keys(const ReadState& state, KeysWarnings* warnings) {
    KeyMap km = state.bindings;
    // A name that doesn't parse falls back to the default without a warning.
    km.set("_help_key", parse_special_key(state.help_text).value_or(KEY_CTRL_SPACE));
    km.set("_action_key", parse_special_key(state.action_text).value_or(ESC_KEY));
    report_conflicts(km, warnings);
    return km;
}

bool is_printable(char32_t c) {
    // The plain space is itself a space separator, so it has to pass before the category test
    // refuses that group.
    if (c == U' ') return true;
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
        case U_SPACE_SEPARATOR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return false;
        default:
            return true;
    }
}

}  // namespace

std::string keys_file_text(const std::optional<KeyMap>& overrides) {
    std::string out;
    out += KEYS_HEADER;
    out += KEYS_SPECIAL_BLOCK;
    for (const auto& row : DEFAULT_SHORTCUTS) {
        std::string_view name = row.label;
        if (overrides) {
            // An action missing from the overrides, or bound to a code without a name, is written
            // with its default label, so each action's line has a key name.
            if (const int* code = overrides->find(row.action)) name = name_for_code(*code).value_or(row.label);
        }
        out += "# ";
        out += row.description;
        out += '\n';
        out += row.action;
        out += ": ";
        out += name;
        out += "\n\n";
    }
    return out;
}

bool save_keys(const std::optional<KeyMap>& overrides, KeysWarnings* warnings) {
    const std::string prefix = "quorbel: could not write keys.conf: ";
    try {
        create_config_dir();
        write_file_atomic(KEYS_PATH(), keys_file_text(overrides));
    } catch (const std::system_error& e) {
        // This handler must come before the general one, since system_error is also a
        // std::exception. Errors from create_config_dir arrive as plain runtime_error with the
        // path already in their text, so they take the other branch.
        warn(warnings, prefix + file_error_text(e.code(), KEYS_PATH()));
        return false;
    } catch (const std::exception& e) {
        warn(warnings, prefix + e.what());
        return false;
    }
    return true;
}

std::optional<KeyMap> keys_from_legacy_text(std::string_view text) {
    // Malformed bytes anywhere refuse the whole text, so no partial conversion can replace the
    // older file.
    if (!is_valid_utf8(text)) return std::nullopt;
    KeyMap converted = default_bindings();
    for (const std::string_view raw : split_config_lines(text)) {
        const std::string_view line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        // Only an equals sign separates here, unlike in keys.conf, where a colon is tried first.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view name = trim(line.substr(0, eq));
        const std::string_view value = strip_quotes(trim(line.substr(eq + 1)));
        // Unknown actions and unknown keys are passed over without a warning; the default binding
        // stays.
        if (!is_action(name)) continue;
        if (const auto code = key_name_code(value)) converted.set(name, *code);
    }
    return converted;
}

KeyMap keys_from_text(std::string_view text, KeysWarnings* warnings) {
    ReadState state;
    read_keys_lines(text, state, warnings);
    return finish_keys(state, warnings);
}

KeyMap load_keys(KeysWarnings* warnings) {
    try {
        // Has to run before the read below, so that converted bindings are already in use in this
        // same call.
        convert_legacy_keys(warnings);
        const ConfigFile file = read_config_file(KEYS_PATH());
        switch (file.state) {
            case ConfigFile::State::absent:
                // The result isn't needed: the defaults apply whether or not the new file could be
                // written.
                save_keys(std::nullopt, warnings);
                break;
            case ConfigFile::State::unreadable:
                warn(warnings, "quorbel: could not read keys.conf: " + file.error);
                break;
            case ConfigFile::State::read:
                return keys_from_text(file.text, warnings);
        }
    } catch (const std::exception& e) {
        // Out of memory, most likely: the defaults still give a working editor.
        warn(warnings, std::string("quorbel: could not read keys.conf: ") + e.what());
    }
    // Reached when the file was absent or unreadable or something was thrown. A fresh state is
    // used, so nothing from a half-finished reading leaks in.
    ReadState defaults;
    return finish_keys(defaults, nullptr);
}

std::optional<int> parse_special_key(std::string_view value) {
    std::u32string text = utf8_decode(trim(value));
    // Upper-casing first makes "esc" and "f5" count as "ESC" and "F5".
    for (char32_t& c : text) c = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
    if (text == U"ESC") return ESC_KEY;
    if (text == U"CTRL_SPACE") return KEY_CTRL_SPACE;
    if (text.size() < 2 || text[0] != U'F') return std::nullopt;
    long n = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const UChar32 c = static_cast<UChar32>(text[i]);
        if (u_charType(c) != U_DECIMAL_DIGIT_NUMBER) return std::nullopt;
        n = n * 10 + u_charDigitValue(c);
        // Tested after each digit, so n never passes 199 and a long run of digits can't overflow
        // it. "F19" goes 1, 19 and passes; "F20" stops at 20. Leading zeros are accepted, so "F05"
        // is F5.
        if (n > 19) return std::nullopt;
    }
    // Refuses "F0", which would otherwise index the table below at -1.
    if (n < 1) return std::nullopt;
    return FUNCTION_KEY_CODES[static_cast<std::size_t>(n - 1)];
}

std::string quote_for_message(std::string_view text) {
    const std::u32string chars = utf8_decode(text);
    const bool has_single = chars.find(U'\'') != std::u32string::npos;
    const bool has_double = chars.find(U'"') != std::u32string::npos;
    // Double quotes are used only when they spare an escape: it's is shown as "it's", but text
    // holding both kinds gets single quotes, with its own single quotes escaped.
    const char32_t quote = (has_single && !has_double) ? U'"' : U'\'';
    std::string out(1, static_cast<char>(quote));
    for (const char32_t c : chars) {
        if (c == U'\\' || c == quote) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == U'\t') {
            out += "\\t";
        } else if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (!is_printable(c)) {
            char buf[16];
            if (c < 0x100)
                std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
            else if (c < 0x10000)
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            else
                std::snprintf(buf, sizeof buf, "\\U%08x", static_cast<unsigned>(c));
            out += buf;
        } else {
            utf8_append(out, c);
        }
    }
    out += static_cast<char>(quote);
    return out;
}

void print_keys_warnings(const KeysWarnings& warnings) {
    for (const auto& line : warnings) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace quorbel
