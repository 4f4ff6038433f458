// The fixed part of the help screen, one row a line, in the order it is shown.
#include "help/help_rows.hpp"

#include "config/shortcuts.hpp"
#include "core/utf8.hpp"

#include <array>

namespace quorbel {

namespace {

// Selects how help_fixed_rows() builds a row: an empty string, the text as it stands, or marker,
// aligned description and key.
enum class RowKind { blank, header, command };

// Holds views, not strings, so that the table can be constexpr. They point at string literals,
// which live as long as the program; do not fill a RowDef from a temporary string.
struct RowDef {
    RowKind kind;
    std::u32string_view text;  // the header, or a command's description
    // Empty unless the row is a command. May start with one of the placeholders below, which
    // fill_key() replaces.
    std::u32string_view key;
};

// An object, not a function like its two neighbours, so the table names it without parentheses.
constexpr RowDef blank{RowKind::blank, U"", U""};
constexpr RowDef header(std::u32string_view text) { return {RowKind::header, text, U""}; }
// Both parameters have the same type, so swapping them still compiles and puts the key in the
// description column.
constexpr RowDef command(std::u32string_view description, std::u32string_view key) {
    return {RowKind::command, description, key};
}

// Stand for the display names of the configured keys.
constexpr std::u32string_view HELP_KEY = U"{help}";
constexpr std::u32string_view ACTION_KEY = U"{action}";

// The array's size is deduced, so a row can be added without adjusting a count. The shortcut
// header has to stay last, because help_rows() appends the shortcut rows straight after this
// table. Keep command descriptions within 41 characters, or their keys leave the common column.
constexpr std::array FIXED_ROWS = {
    blank,
    header(U" THIS HELP SCREEN ──────────────────────────────────────────"),
    command(U"Open/close help screen", HELP_KEY),
    blank,
    header(U" COMMAND MODE ──────────────────────────────────────────────"),
    command(U"Enter command mode", ACTION_KEY),
    command(U"Cancel", U"{action} again"),
    blank,
    header(U" ─────────────────────────────────── ACTION   COMMAND KEY ──"),
    header(U" QUORBEL ───────────────────────────────────────────────────"),
    command(U"About Quorbel & Tutorial", U"?"),
    command(U"[T]ypewriter mode on/off", U"T"),
    command(U"[Q]uit (prompts if unsaved)", U"Q"),
    blank,
    header(U" DOCUMENT ──────────────────────────────────────────────────"),
    command(U"[O]pen document", U"O"),
    command(U"[D]ocument insert at cursor", U"D"),
    command(U"[S]ave", U"S"),
    command(U"Save [A]s", U"A"),
    blank,
    header(U" VIEW ──────────────────────────────────────────────────────"),
    command(U"Zoom in", U"+"),
    command(U"Zoom out", U"-"),
    command(U"Reset zoom level", U"0"),
    command(U"[H]ide/show title & status bars", U"H"),
    command(U"Fold/unfold chapter at cursor", U"#"),
    command(U"Fold/unfold all chapters", U"*"),
    blank,
    header(U" NAVIGATION ────────────────────────────────────────────────"),
    command(U"Beginning of document", U"["),
    command(U"End of document", U"]"),
    blank,
    header(U" EDIT ──────────────────────────────────────────────────────"),
    command(U"[U]ndo", U"U"),
    command(U"Redo (undo undo)", U"W"),
    command(U"Delete [L]ine", U"L"),
    command(U"[F]ind", U"F"),
    command(U"Find & [R]eplace", U"R"),
    command(U"Insert special character (if supported)", U"K"),
    blank,
    header(U" STYLE ─────────────────────────────────────────────────────"),
    command(U"[B]old on/off", U"B"),
    command(U"[I]talic on/off", U"I"),
    command(U"[P]age break (ODT only)", U"P"),
    blank,
    header(U" CLIPBOARD & SELECTION ─────────────────────────────────────"),
    command(U"Select [E]verything", U"E"),
    command(U"[M]ark/unmark selection anchor", U"M"),
    command(U"[C]opy selection to clipboard", U"C"),
    command(U"Cut selection to clipboard", U"X"),
    command(U"Paste from clipboard", U"V"),
    blank,
    header(U" ALWAYS ACTIVE (NO COMMAND MODE NEEDED) ────────────────────"),
    command(U"Arrow keys", U"Move cursor"),
    command(U"Scroll page", U"Page Up/Dn"),
    command(U"Line start", U"Home"),
    command(U"Line end", U"End"),
    command(U"New line", U"Enter"),
    command(U"Delete character before cursor", U"Backspace"),
    command(U"Delete character at cursor / selection", U"Delete"),
    command(U"Extend selection", U"Shift Arrow"),
    command(U"Extend selection by word", U"Ctrl Shift ←/→"),
    command(U"Insert Unicode char. (terminal-native)", U"Ctrl Shift U"),
    blank,
    header(U" ALTERNATIVE SHORTCUTS (CONFIGURABLE IN CONFIG) ────────────"),
};

// Replaces a leading key placeholder by the key's display name.
std::u32string fill_key(std::u32string_view key, std::u32string_view help_key, std::u32string_view action_key) {
    // The placeholders differ, so at most one of them can match. With the action key named "ESC",
    // "{action} again" fails the first test, matches the second, loses its first 8 characters and
    // becomes "ESC again".
    for (auto [placeholder, name] : {std::pair{HELP_KEY, help_key}, std::pair{ACTION_KEY, action_key}}) {
        if (key.starts_with(placeholder)) return std::u32string(name) += key.substr(placeholder.size());
    }
    // Literal keys such as "T" or "Page Up/Dn" pass through unchanged, and so would a placeholder
    // that is not at the very start.
    return std::u32string(key);
}

// Columns count from 0 with the marker in column 0, so padding and description together fill
// columns 1 to 41.
constexpr std::size_t DESCRIPTION_END = 41;
constexpr std::u32string_view MARKER = U"►";
// Fills columns 42 to 44, which puts the key at column 45.
constexpr std::u32string_view KEY_GAP = U"   ";

}  // namespace

// Right-aligns the description by padding in front of it. "[S]ave" has 6 characters, so 35 blanks
// go before it, and the key starts at 1 + 35 + 6 + 3 = 45. Lengths are counted in code points, so
// the alignment holds for characters one cell wide.
std::u32string help_command_row(std::u32string_view description, std::u32string_view key) {
    std::u32string row(MARKER);
    // The min() keeps the unsigned subtraction from wrapping round to a huge count. A description
    // of 50 characters gets no padding and pushes its key to column 54.
    row.append(DESCRIPTION_END - std::min(DESCRIPTION_END, description.size()), U' ');
    return row.append(description).append(KEY_GAP).append(key);
}

// Pads to one column less than a command row and then adds a fixed blank, so the marker and the
// description stay apart even when the padding is zero. A description of 9 characters gets 31 + 1
// blanks and ends at column 41; one of 41 characters moves the label to column 46.
std::u32string help_shortcut_row(std::u32string_view description, std::u32string_view label) {
    std::u32string row(MARKER);
    row.append(DESCRIPTION_END - 1 - std::min(DESCRIPTION_END - 1, description.size()), U' ');
    return row.append(U" ").append(description).append(KEY_GAP).append(label).append(U" ");
}

// Produces exactly one string for each table entry, in table order, so a row's index here is its
// index in FIXED_ROWS.
std::vector<std::u32string> help_fixed_rows(std::u32string_view help_key, std::u32string_view action_key) {
    std::vector<std::u32string> rows;
    rows.reserve(FIXED_ROWS.size());
    for (const RowDef& def : FIXED_ROWS) {
        // Has no default case, which lets compilers warn when a new RowKind is not handled here.
        switch (def.kind) {
            case RowKind::blank: rows.emplace_back(); break;
            case RowKind::header: rows.emplace_back(def.text); break;
            case RowKind::command:
                rows.push_back(help_command_row(def.text, fill_key(def.key, help_key, action_key)));
                break;
        }
    }
    return rows;
}

std::vector<std::u32string> help_rows(std::u32string_view help_key, std::u32string_view action_key) {
    std::vector<std::u32string> rows = help_fixed_rows(help_key, action_key);
    for (const ShortcutDef& def : DEFAULT_SHORTCUTS) {
        // A second spelling of redo that is kept for old habits, not advertised.
        if (def.action == "redo_compat") continue;
        // Decoding has to come before the layout: the padding is worked out from the length, and
        // in UTF-8 an accented letter would count as two or more.
        rows.push_back(help_shortcut_row(utf8_decode(def.description), utf8_decode(def.label)));
    }
    rows.emplace_back();
    return rows;
}

// The names are inserted as given. With "F1" and "ESC" the title begins "Quorbel help   F1 = this
// screen   ESC = command mode".
std::u32string help_title(std::u32string_view help_key, std::u32string_view action_key) {
    std::u32string title = U"Quorbel help   ";
    title.append(help_key).append(U" = this screen   ").append(action_key);
    return title.append(U" = command mode   ↑↓ PgUp PgDn to scroll");
}

}  // namespace quorbel
