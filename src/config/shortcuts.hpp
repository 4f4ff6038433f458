// The bindable actions with their built-in keys, and the key names the keys file accepts.
#pragma once

#include "core/key_codes.hpp"

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace quorbel {

struct ShortcutDef {
    std::string_view action;       // name in the keys file and the dispatcher
    int key;                       // default key code
    std::string_view label;        // how the default key is written; itself a key name
    std::string_view description;  // one line for the keys file and the help screen
};

// In this order: the order of the default key map, the conflict check, the keys file and the
// help screen's shortcut list.
inline constexpr std::array<ShortcutDef, 26> DEFAULT_SHORTCUTS = {{
    {"open", 15, "Ctrl O", "Open document"},
    {"insert_document", KEY_CTRL_ALT_O, "Ctrl Alt O", "Document insert at cursor"},
    {"save", 19, "Ctrl S", "Save"},
    {"save_as", KEY_CTRL_ALT_S, "Ctrl Alt S", "Save As"},
    {"exit", 17, "Ctrl Q", "Quit (prompts if unsaved)"},
    {"bold", 2, "Ctrl B", "Bold on/off"},
    {"italic", 9, "Ctrl I", "Italic on/off"},
    {"page_break", 16, "Ctrl P", "Page break (ODT only)"},
    {"find", 6, "Ctrl F", "Find"},
    {"replace", KEY_CTRL_ALT_F, "Ctrl Alt F", "Find & Replace"},
    {"undo", 26, "Ctrl Z", "Undo"},
    {"redo", KEY_CTRL_ALT_Z, "Ctrl Alt Z", "Redo (undo undo)"},
    {"redo_compat", 23, "Ctrl W", "Redo (back-compat)"},
    {"delete_line", 25, "Ctrl Y", "Delete line"},
    {"doc_begin", KEY_CTRL_ALT_B, "Ctrl Alt B", "Beginning of document"},
    {"doc_end", KEY_CTRL_ALT_E, "Ctrl Alt E", "End of document"},
    {"toggle_bars", KEY_CTRL_ALT_H, "Ctrl Alt H", "Hide/show title & status bars"},
    {"zoom_in", 28, "Ctrl \\", "Zoom in"},
    {"zoom_out", 29, "Ctrl ]", "Zoom out"},
    {"zoom_reset", KEY_CTRL_ALT_RBRACKET, "Ctrl Alt ]", "Reset zoom level"},
    {"zoom_reset2", KEY_CTRL_ALT_BACKSLASH, "Ctrl Alt \\", "Reset zoom level"},
    {"select_all", 1, "Ctrl A", "Select everything"},
    {"copy", 3, "Ctrl C", "Copy selection to clipboard"},
    {"cut", 24, "Ctrl X", "Cut selection to clipboard"},
    {"paste", 22, "Ctrl V", "Paste from clipboard"},
    {"mark", 12, "Ctrl L", "Mark/unmark selection anchor"},
}};

// Every key name the keys file accepts, matched by exact text, to its key code: "Ctrl+A" ..
// "Ctrl+Z", "Ctrl+Alt+A" .. "Ctrl+Alt+Z" (each to the code a key actually produces),
// "Ctrl+]", "Ctrl+\", "Ctrl+Alt+]", "Ctrl+Alt+\" and the label of every default shortcut.
extern const std::map<std::string, int, std::less<>> KEY_NAME_CODES;

}  // namespace quorbel
