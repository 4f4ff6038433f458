// Commands by action name: the command-mode letters and the Ctrl shortcuts of the keys file.
// The two routes differ in small ways (the letters' document jumps re-derive the typing
// format; only shortcuts redraw after some commands), so each has its own table.
#include "editor/editor.hpp"
#include "files/path_names.hpp"

#include <functional>
#include <unordered_map>

namespace quorbel {

bool Editor::_is_plain_text() const { return filepath && is_plain_text_path(*filepath); }

// Bold or italic: refused for plain text, over a selection when there is one, else the
// typing format.
void Editor::_toggle_format(int bit) {
    const bool bold = bit == FMT_BOLD;
    if (_is_plain_text()) {
        _mid_notice(bold ? U"Bold is not supported in plain-text formats (.txt / .md / .fountain)"
                         : U"Italic is not supported in plain-text formats (.txt / .md / .fountain)");
        return;
    }
    if (_sel_range()) {
        _apply_fmt_to_selection(bit);
        return;
    }
    _cur_fmt ^= bit;
    _show_message(std::u32string(bold ? U"Bold " : U"Italic ") + ((_cur_fmt & bit) ? U"on" : U"off"));
}

void Editor::_toggle_mark() {
    if (!_sel_anchor) {
        _sel_anchor = std::make_pair(cy, cx);
        _show_message(U"Anchor set \u2014 navigate to extend, press mark key or ESC to cancel");
    } else {
        _sel_clear();
        _show_message(U"Selection cleared");
    }
}

void Editor::_page_break_command() {
    if (_is_plain_text()) {
        _mid_notice(U"Page breaks are not supported in plain-text formats (.txt / .md / .fountain)");
        return;
    }
    _sel_clear();
    _preferred_col.reset();
    insert_pagebreak();
}

namespace {

using Command = void (*)(Editor&);

// The commands both routes run the same way.
const std::unordered_map<std::string, Command>& shared_commands() {
    static const std::unordered_map<std::string, Command> table = {
        {"copy", [](Editor& e) { e.do_copy(); }},
        {"cut", [](Editor& e) { e.do_cut(); }},
        {"paste", [](Editor& e) { e.do_paste(); }},
        {"bold", [](Editor& e) { e._toggle_format(FMT_BOLD); }},
        {"italic", [](Editor& e) { e._toggle_format(FMT_ITALIC); }},
        {"open", [](Editor& e) { e.do_open(); }},
        {"save", [](Editor& e) { e.do_save(); }},
        {"save_as", [](Editor& e) { e.do_save_as(); }},
        {"find", [](Editor& e) { e.do_find(); }},
        {"replace", [](Editor& e) { e.do_replace(); }},
        {"undo", [](Editor& e) { e.do_undo(); }},
        {"redo", [](Editor& e) { e.do_redo(); }},
        {"delete_line", [](Editor& e) { e.delete_line(); }},
        {"mark", [](Editor& e) { e._toggle_mark(); }},
        {"insert_document", [](Editor& e) { e.do_insert_document(); }},
        {"toggle_bars", [](Editor& e) { e.do_toggle_bars(); }},
        {"zoom_in", [](Editor& e) { e.font_increase(); }},
        {"zoom_out", [](Editor& e) { e.font_decrease(); }},
        {"zoom_reset", [](Editor& e) { e.font_reset(); }},
        {"exit", [](Editor& e) { e.do_exit(); }},
        {"page_break", [](Editor& e) { e._page_break_command(); }},
        {"select_all", [](Editor& e) { e.do_select_all(); }},
    };
    return table;
}

const std::unordered_map<std::string, Command>& command_mode_only() {
    static const std::unordered_map<std::string, Command> table = {
        {"about", [](Editor& e) { e.do_about(); }},
        {"typewriter", [](Editor& e) { e.do_typewriter_toggle(); }},
        {"special_char", [](Editor& e) { e.do_unicode_picker(); }},
        {"fold_all_chapters", [](Editor& e) { e.do_fold_all_chapters(); }},
        {"fold_chapter", [](Editor& e) { e.do_fold_chapter(); }},
        {"doc_begin", [](Editor& e) {
             e._set_cursor(0, 0);
             e._sync_cur_fmt();
         }},
        {"doc_end", [](Editor& e) {
             e._set_cursor(static_cast<int>(e.lines.size()) - 1, static_cast<int>(e.lines.back().size()));
             e._sync_cur_fmt();
         }},
    };
    return table;
}

const std::unordered_map<std::string, Command>& shortcut_only() {
    static const std::unordered_map<std::string, Command> table = {
        {"redo_compat", [](Editor& e) { e.do_redo(); }},
        {"zoom_reset2", [](Editor& e) { e.font_reset(); }},
        {"doc_begin", [](Editor& e) {
             e._set_cursor(0, 0);
         }},
        {"doc_end", [](Editor& e) {
             e._set_cursor(static_cast<int>(e.lines.size()) - 1, static_cast<int>(e.lines.back().size()));
         }},
    };
    return table;
}

bool redraws_after_shortcut(const std::string& action) {
    return action == "cut" || action == "paste" || action == "bold" || action == "italic" ||
           action == "page_break" || action == "select_all";
}

}  // namespace

void Editor::_dispatch_action(const std::string& action_name) {
    if (auto it = command_mode_only().find(action_name); it != command_mode_only().end()) {
        it->second(*this);
    } else if (auto jt = shared_commands().find(action_name); jt != shared_commands().end()) {
        jt->second(*this);
    }
}

bool Editor::_run_shortcut(const std::string& action) {
    Command command = nullptr;
    if (auto it = shortcut_only().find(action); it != shortcut_only().end()) {
        command = it->second;
    } else if (auto jt = shared_commands().find(action); jt != shared_commands().end()) {
        command = jt->second;
    }
    if (command == nullptr) return false;
    command(*this);
    if (redraws_after_shortcut(action)) draw();
    return true;
}

}  // namespace quorbel
