/*
 * Builds the map from the bytes after an ESC to a key code, which _read_escape_seq searches again
 * after each byte it collects. The hand-written spellings go in first, then the function keys
 * through their index, then generated Ctrl+Alt spellings where none exists yet. The result is the
 * starting value of the editor's shared table, which the key reader may later complete from
 * terminfo.
 */
#include "input/escape_table.hpp"

#include "editor/editor.hpp"
#include "core/key_codes.hpp"

namespace quorbel {
namespace {

// The leading ESC is left out, as the reader has already consumed it. Ctrl+Alt+S shows the
// pattern: 0x13 is 'S' (83) minus 64, 115 and 83 are the two letter cases, and modifier 7 is 1
// plus 2 for Alt plus 4 for Ctrl. The bracket and the backslash have no second case, hence fewer
// spellings.
const EscMap FIXED_ENTRIES = {
    // Ctrl+Alt keys: ESC with the control byte, and the CSI-u and modifyOtherKeys forms.
    {"\x13", KEY_CTRL_ALT_S}, {"[115;7u", KEY_CTRL_ALT_S}, {"[83;7u", KEY_CTRL_ALT_S},
    {"[27;7;115~", KEY_CTRL_ALT_S}, {"[27;7;83~", KEY_CTRL_ALT_S},
    {"\x06", KEY_CTRL_ALT_F}, {"[102;7u", KEY_CTRL_ALT_F}, {"[70;7u", KEY_CTRL_ALT_F},
    {"[27;7;102~", KEY_CTRL_ALT_F}, {"[27;7;70~", KEY_CTRL_ALT_F},
    {"\x1a", KEY_CTRL_ALT_Z}, {"[122;7u", KEY_CTRL_ALT_Z}, {"[90;7u", KEY_CTRL_ALT_Z},
    {"[27;7;122~", KEY_CTRL_ALT_Z}, {"[27;7;90~", KEY_CTRL_ALT_Z},
    {"\x02", KEY_CTRL_ALT_B}, {"[98;7u", KEY_CTRL_ALT_B}, {"[66;7u", KEY_CTRL_ALT_B},
    {"[27;7;98~", KEY_CTRL_ALT_B}, {"[27;7;66~", KEY_CTRL_ALT_B},
    {"\x05", KEY_CTRL_ALT_E}, {"[101;7u", KEY_CTRL_ALT_E}, {"[69;7u", KEY_CTRL_ALT_E},
    {"[27;7;101~", KEY_CTRL_ALT_E}, {"[27;7;69~", KEY_CTRL_ALT_E},
    {"\x08", KEY_CTRL_ALT_H}, {"[104;7u", KEY_CTRL_ALT_H}, {"[72;7u", KEY_CTRL_ALT_H},
    {"[27;7;104~", KEY_CTRL_ALT_H}, {"[27;7;72~", KEY_CTRL_ALT_H},
    {"\x0f", KEY_CTRL_ALT_O}, {"[111;7u", KEY_CTRL_ALT_O}, {"[79;7u", KEY_CTRL_ALT_O},
    {"[27;7;111~", KEY_CTRL_ALT_O}, {"[27;7;79~", KEY_CTRL_ALT_O},
    {"\x1d", KEY_CTRL_ALT_RBRACKET}, {"[93;7u", KEY_CTRL_ALT_RBRACKET}, {"[27;7;93~", KEY_CTRL_ALT_RBRACKET},
    {"\x1c", KEY_CTRL_ALT_BACKSLASH}, {"[92;7u", KEY_CTRL_ALT_BACKSLASH}, {"[27;7;92~", KEY_CTRL_ALT_BACKSLASH},

    // Cursor and editing keys.
    {"[A", KEY_UP}, {"OA", KEY_UP},
    {"[B", KEY_DOWN}, {"OB", KEY_DOWN},
    {"[C", KEY_RIGHT}, {"OC", KEY_RIGHT},
    {"[D", KEY_LEFT}, {"OD", KEY_LEFT},
    {"[H", KEY_HOME}, {"OH", KEY_HOME}, {"[1~", KEY_HOME},
    {"[F", KEY_END}, {"OF", KEY_END}, {"[4~", KEY_END},
    {"[5~", KEY_PPAGE},
    {"[6~", KEY_NPAGE},
    {"[3~", KEY_DC},

    // Modified arrows (xterm modifiers: 2 Shift, 5 Ctrl, 6 Ctrl+Shift; rxvt lower-case forms).
    {"[1;5D", KEY_CTRL_LEFT}, {"Od", KEY_CTRL_LEFT}, {"[27;5;68~", KEY_CTRL_LEFT},
    {"[1;5C", KEY_CTRL_RIGHT}, {"Oc", KEY_CTRL_RIGHT}, {"[27;5;67~", KEY_CTRL_RIGHT},
    {"[1;2D", KEY_SHIFT_LEFT}, {"[d", KEY_SHIFT_LEFT},
    {"[1;2C", KEY_SHIFT_RIGHT}, {"[c", KEY_SHIFT_RIGHT},
    {"[1;2A", KEY_SHIFT_UP}, {"[a", KEY_SHIFT_UP},
    {"[1;2B", KEY_SHIFT_DOWN}, {"[b", KEY_SHIFT_DOWN},
    {"[1;6D", KEY_CTRL_SHIFT_LEFT}, {"[27;6;68~", KEY_CTRL_SHIFT_LEFT}, {"[68;6u", KEY_CTRL_SHIFT_LEFT},
    {"[100;6u", KEY_CTRL_SHIFT_LEFT},
    {"[1;6C", KEY_CTRL_SHIFT_RIGHT}, {"[27;6;67~", KEY_CTRL_SHIFT_RIGHT}, {"[67;6u", KEY_CTRL_SHIFT_RIGHT},
    {"[99;6u", KEY_CTRL_SHIFT_RIGHT},
};

}  // namespace

// Indices count from 0, so F1 is 0 and F5 ("[15~") is 4. The numbers before "~" have gaps, for
// example from 15 to 17 and from 21 to 23, so the index is listed and not calculated.
// build_esc_map uses it without a range check: FUNCTION_KEY_CODES must have an element for each
// index here, up to 18.
const std::map<std::string, int> FUNCTION_KEY_SEQUENCES = {
    {"OP", 0}, {"[11~", 0}, {"[57344u", 0},
    {"OQ", 1}, {"[12~", 1}, {"[57345u", 1},
    {"OR", 2}, {"[13~", 2}, {"[57346u", 2},
    {"OS", 3}, {"[14~", 3}, {"[57347u", 3},
    {"[15~", 4}, {"[57348u", 4},
    {"[17~", 5}, {"[57349u", 5},
    {"[18~", 6}, {"[57350u", 6},
    {"[19~", 7}, {"[57351u", 7},
    {"[20~", 8}, {"[57352u", 8},
    {"[21~", 9}, {"[57353u", 9},
    {"[23~", 10}, {"[57354u", 10},
    {"[24~", 11}, {"[57355u", 11},
    {"[25~", 12}, {"[57356u", 12},
    {"[26~", 13}, {"[57357u", 13},
    {"[28~", 14}, {"[57358u", 14},
    {"[29~", 15}, {"[57359u", 15},
    {"[31~", 16}, {"[57360u", 16},
    {"[32~", 17}, {"[57361u", 17},
    {"[33~", 18}, {"[57362u", 18},
};

EscMap build_esc_map() {
    EscMap map = FIXED_ENTRIES;
    // Assignment replaces an entry of the same spelling, unlike the emplace calls further down,
    // which keep what is already there.
    for (const auto& [seq, index] : FUNCTION_KEY_SEQUENCES)
        map[seq] = FUNCTION_KEY_CODES[static_cast<std::size_t>(index)];
    // Ctrl+Alt with the letters that have no code of their own, in the same five spellings, so
    // that every Ctrl+Alt key name of the keys file is reachable by its key.
    for (char upper = 'A'; upper <= 'Z'; ++upper) {
        const int code = ctrl_alt_letter_code(upper);
        // A letter whose code is not above the base gets no generated entries; only its spellings
        // in FIXED_ENTRIES, if it has them, remain.
        if (code <= CTRL_ALT_KEY_BASE) continue;
        const int lower = upper + 32;
        // For 'A' (65, lower case 97) the five keys are the byte 0x01, "[97;7u", "[65;7u",
        // "[27;7;97~" and "[27;7;65~".
        map.emplace(std::string(1, static_cast<char>(upper - 64)), code);
        map.emplace("[" + std::to_string(lower) + ";7u", code);
        map.emplace("[" + std::to_string(int(upper)) + ";7u", code);
        map.emplace("[27;7;" + std::to_string(lower) + "~", code);
        map.emplace("[27;7;" + std::to_string(int(upper)) + "~", code);
    }
    return map;
}

// This definition must stay below the two maps it is built from: objects in one source file are
// initialised in the order they are defined, so further up it would read maps not yet constructed.
// It is not const because _read_escape_seq can have it patched when a completion is due.
EscMap Editor::esc_map_ = build_esc_map();

}  // namespace quorbel
