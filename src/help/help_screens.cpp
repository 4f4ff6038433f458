// The reference screens as editor commands: help, about, tutorial and the Unicode table,
// and the keys that lead from one to the next.
#include "editor/editor.hpp"

#include "help/about_text.hpp"
#include "help/help_rows.hpp"
#include "help/tutorial_text.hpp"
#include "help/unicode_picker.hpp"

namespace quorbel {

namespace {

// Without a terminal font controller (the Linux console) the terminal counts as undetected.
std::string_view terminal_kind(const Editor& editor) {
    const std::string_view kind = editor.font_zoom()->terminal_kind();
    return kind.empty() ? "none" : kind;
}

}  // namespace

void Editor::do_help() {
    const std::u32string help_key = _key_name(key_help_);
    const std::u32string action_key = _key_name(key_action_);
    const std::string_view kind = terminal_kind(*this);
    const int key = _overlay_scroll(help_title(help_key, action_key), help_rows(help_key, action_key));
    if (key == '?') {
        do_about();
    } else if ((key == 'U' || key == 'u') && kind != "kitty") {
        // kitty has a character picker of its own on Ctrl+Shift+U.
        do_unicode_picker();
    }
}

void Editor::do_about() {
    const int key = _overlay_scroll(U"About Quorbel (↑↓ PgUp PgDn to scroll   T = Tutorial)", about_entries());
    if (key == 'T' || key == 't') do_tutorial();
}

void Editor::do_tutorial() { _overlay_scroll(U"Quorbel Tutorial (↑↓ PgUp PgDn to scroll)", tutorial_entries()); }

void Editor::do_unicode_picker() {
    UnicodeTableView table(stdscr, unicode_table_hint(terminal_kind(*this)));
    do {
        table.draw();
    } while (table.handle_key(_read_key()));
    stdscr.set_cursor_visible(1);
}

}  // namespace quorbel
