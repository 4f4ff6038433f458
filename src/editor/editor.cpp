#include "editor/editor.hpp"

#include "core/color_pairs.hpp"

namespace quorbel {

namespace {

// The command-mode letters; lower-case letters also work in upper case.
const std::pair<char, const char*> ACTION_LETTERS[] = {
    {'?', "about"},       {'t', "typewriter"},      {'q', "exit"},         {'o', "open"},
    {'d', "insert_document"}, {'s', "save"},        {'a', "save_as"},      {'u', "undo"},
    {'w', "redo"},        {'l', "delete_line"},     {'f', "find"},         {'r', "replace"},
    {'k', "special_char"}, {'b', "bold"},           {'i', "italic"},       {'p', "page_break"},
    {'e', "select_all"},  {'m', "mark"},            {'c', "copy"},         {'x', "cut"},
    {'v', "paste"},       {'[', "doc_begin"},       {']', "doc_end"},      {'+', "zoom_in"},
    {'-', "zoom_out"},    {'0', "zoom_reset"},      {'h', "toggle_bars"},  {'*', "fold_all_chapters"},
    {'#', "fold_chapter"},
};

std::map<int, std::string> build_action_map() {
    std::map<int, std::string> map;
    for (const auto& [key, action] : ACTION_LETTERS) map[key] = action;
    for (const auto& [key, action] : ACTION_LETTERS)
        if (key >= 'a' && key <= 'z') map[key - 32] = action;
    return map;
}

}  // namespace

Editor::Editor(Screen& screen, std::optional<std::string> path) : stdscr(screen), filepath(std::move(path)) {
    if (stdscr.has_colors()) {
        stdscr.init_pair(PAIR_BAR, COLOR_BLACK_, COLOR_WHITE_);
        stdscr.init_pair(PAIR_INPUT, COLOR_BLACK_, COLOR_YELLOW_);
        stdscr.init_pair(PAIR_HIGHLIGHT, COLOR_WHITE_, COLOR_BLUE_);
        stdscr.init_pair(PAIR_MARKER, COLOR_WHITE_, COLOR_DEFAULT);
    }
    stdscr.set_cursor_visible(1);
    _ACTION_MAP = build_action_map();
}

Editor::~Editor() = default;

}  // namespace quorbel
