// Commands by action name: the command-mode letters and the Ctrl shortcuts of the keys file.
// The two routes differ in small ways (the letters' document jumps re-derive the typing
// format; only shortcuts redraw after some commands), so a row says what each route does.
#include "editor/editor.hpp"
#include "files/path_names.hpp"
#include "input/commands.hpp"

#include <array>

namespace quorbel {

// A document without a path counts as rich text, so bold, italic and page breaks stay available
// until it gets a plain-text file name. The path is tested before it is dereferenced.
bool Editor::_is_plain_text() const { return filepath_ && is_plain_text_path(*filepath_); }

// Bold or italic: refused for plain text, over a selection when there is one, else the
// typing format.
void Editor::_toggle_format(int bit) {
    // Any bit other than FMT_BOLD is worded as italic in the messages below, so a third format
    // would need its own texts.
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
    // XOR flips this bit and leaves the others, so switching bold keeps italic as it was. The
    // message is built afterwards because it reports the new state: a bit that was clear now reads
    // "on".
    cur_fmt_ ^= bit;
    _show_message(std::u32string(bold ? U"Bold " : U"Italic ") + ((cur_fmt_ & bit) ? U"on" : U"off"));
}

// The anchor is both the start of the selection and the state of the toggle: without one the
// cursor's line and column are stored, in that order, and with one the selection is dropped.
void Editor::_toggle_mark() {
    if (!sel_anchor_) {
        sel_anchor_ = std::make_pair(cy_, cx_);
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
    // The same preparation as for a typed character in _route_key: the selection and the
    // remembered column go before the text changes.
    _sel_clear();
    preferred_col_.reset();
    insert_pagebreak();
}

namespace {

void doc_begin(Editor& e) { e._set_cursor(0, 0); }

// Lines count from 0 and the column is the last line's size, so three lines ending in one of size
// 5 give (2, 5). There must be at least one line, as back() has no meaning on an empty list.
void doc_end(Editor& e) { e._set_cursor(static_cast<int>(e.lines().size()) - 1, static_cast<int>(e.lines().back().size())); }

// A row whose command both routes run alike.
constexpr CommandDef both(std::string_view name, char letter, Command run, bool redraw = false) {
    return {name, letter, run, run, redraw};
}

// Names must be unique because find_command stops at the first match, and letters because
// command_letter_map lets a later row replace an earlier one. The array size has to follow the
// number of rows: too small does not compile, too large leaves blank rows at the end.
constexpr std::array<CommandDef, 31> COMMANDS = {{
    {"about", '?', [](Editor& e) { e.do_about(); }, nullptr, false},
    {"typewriter", 't', [](Editor& e) { e.do_typewriter_toggle(); }, nullptr, false},
    both("exit", 'q', [](Editor& e) { e.do_exit(); }),
    both("open", 'o', [](Editor& e) { e.do_open(); }),
    both("insert_document", 'd', [](Editor& e) { e.do_insert_document(); }),
    both("save", 's', [](Editor& e) { e.do_save(); }),
    both("save_as", 'a', [](Editor& e) { e.do_save_as(); }),
    both("undo", 'u', [](Editor& e) { e.do_undo(); }),
    both("redo", 'w', [](Editor& e) { e.do_redo(); }),
    both("delete_line", 'l', [](Editor& e) { e.delete_line(); }),
    both("find", 'f', [](Editor& e) { e.do_find(); }),
    both("replace", 'r', [](Editor& e) { e.do_replace(); }),
    {"special_char", 'k', [](Editor& e) { e.do_unicode_picker(); }, nullptr, false},
    both("bold", 'b', [](Editor& e) { e._toggle_format(FMT_BOLD); }, true),
    both("italic", 'i', [](Editor& e) { e._toggle_format(FMT_ITALIC); }, true),
    both("page_break", 'p', [](Editor& e) { e._page_break_command(); }, true),
    both("select_all", 'e', [](Editor& e) { e.do_select_all(); }, true),
    both("mark", 'm', [](Editor& e) { e._toggle_mark(); }),
    both("copy", 'c', [](Editor& e) { e.do_copy(); }),
    both("cut", 'x', [](Editor& e) { e.do_cut(); }, true),
    both("paste", 'v', [](Editor& e) { e.do_paste(); }, true),
    {"doc_begin", '[', [](Editor& e) { doc_begin(e); e._sync_cur_fmt(); }, doc_begin, false},
    {"doc_end", ']', [](Editor& e) { doc_end(e); e._sync_cur_fmt(); }, doc_end, false},
    both("zoom_in", '+', [](Editor& e) { e.font_increase(); }),
    both("zoom_out", '-', [](Editor& e) { e.font_decrease(); }),
    both("zoom_reset", '0', [](Editor& e) { e.font_reset(); }),
    both("toggle_bars", 'h', [](Editor& e) { e.do_toggle_bars(); }),
    {"fold_all_chapters", '*', [](Editor& e) { e.do_fold_all_chapters(); }, nullptr, false},
    {"fold_chapter", '#', [](Editor& e) { e.do_fold_chapter(); }, nullptr, false},
    {"redo_compat", 0, nullptr, [](Editor& e) { e.do_redo(); }, false},
    {"zoom_reset2", 0, nullptr, [](Editor& e) { e.font_reset(); }, false},
}};

}  // namespace

std::span<const CommandDef> commands() { return COMMANDS; }

const CommandDef* find_command(std::string_view name) {
    // The loop variable is a reference so that the address returned is that of the table's own
    // row, which lives as long as the program.
    for (const CommandDef& c : COMMANDS)
        if (c.name == name) return &c;
    return nullptr;
}

std::map<int, std::string> command_letter_map() {
    std::map<int, std::string> map;
    for (const CommandDef& c : COMMANDS) {
        // Without this, redo_compat and zoom_reset2 would both be stored under key 0.
        if (c.letter == 0) continue;
        map[c.letter] = std::string(c.name);
        // Upper case lies 32 below lower case in ASCII: 's' is 115 and 'S' is 83. The range test
        // keeps symbols out, since '[' (91) would otherwise also claim ';' (59).
        if (c.letter >= 'a' && c.letter <= 'z') map[c.letter - 32] = std::string(c.name);
    }
    return map;
}

// An unknown name, or a row without a letter command such as redo_compat, does nothing. The redraw
// flag is not consulted, because _route_key draws after each command-mode key.
void Editor::_dispatch_action(const std::string& action_name) {
    const CommandDef* c = find_command(action_name);
    if (c != nullptr && c->by_letter != nullptr) c->by_letter(*this);
}

// The result says whether the key was used up, not whether the command achieved anything: a page
// break refused in plain text still gives true. On false, as for a key bound to "about",
// _route_key goes on to treat the key as Enter or as text.
bool Editor::_run_shortcut(const std::string& action) {
    const CommandDef* c = find_command(action);
    if (c == nullptr || c->by_shortcut == nullptr) return false;
    c->by_shortcut(*this);
    if (c->redraw_after_shortcut) draw();
    return true;
}

}  // namespace quorbel
