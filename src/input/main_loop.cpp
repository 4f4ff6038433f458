// The main loop: one pass per key, and the routing of that key to at most one operation.
#include "core/utf8.hpp"
#include "editor/editor.hpp"
#include "input/cursor_shape.hpp"
#include "core/key_codes.hpp"
#include "input/terminal_session.hpp"
#include "input/terminfo_keys.hpp"

namespace quorbel {

// The session puts the terminal back however the loop ends: the exit command's ExitRequest, a
// termination signal or a lost terminal (InputLost), or any other failure.
void Editor::run() {
    const TerminalSession session = _start_terminal_session();
    for (;;) _main_iteration();
}

TerminalSession Editor::_start_terminal_session() {
    defer_esc_map_completion();
    return TerminalSession(stdscr, {&sigwinch_pending_, on_console_,
                                    on_console_ ? console_cursor_value(settings_.values()) : cursor_decscusr_,
                                    [this] { _restore_startup_font(); }});
}

void Editor::_apply_resize() {
    sigwinch_pending_ = 0;
    int r = 0, c = 0;
    stdscr.query_size(r, c);
    if (r > 0 && c > 0) stdscr.resize(r, c);
    _invalidate_map();
}

void Editor::_main_iteration() {
    if (sigwinch_pending_) _apply_resize();
    // The scroll position follows every key, as the next key's frame and moves start from it.
    _ensure_cursor_visible();
    const auto draw_frame = [this] {
        draw();
        frames_.drawn();
    };
    if (!frames_.defer(_key_waiting())) draw_frame();
    int key;
    if (pending_main_ch_ != -1) {
        key = pending_main_ch_;
        pending_main_ch_ = -1;
    } else {
        const std::optional<int> got = _main_loop_getch();
        // The start-up font's size is due: the next pass takes it and draws.
        if (!got) return;
        key = *got;
    }
    // Decoding first tells a cursor key from one that may open a prompt or a box, which must be
    // drawn over the frame as it stood before its key.
    const bool escaped = key == KEY_ESC;
    if (escaped) key = _read_escape_seq();
    if (frames_.owed() && !_key_only_edits(key)) draw_frame();
    if (escaped) _route_escaped_key(key);
    else _route_key(key);
#ifdef QUORBEL_CHECK_INVARIANTS
    _check_invariants();
#endif
}

bool Editor::_key_waiting() const {
    return pending_main_ch_ != -1 || !pushed_back_bytes_.empty() || stdscr.input_waiting();
}

namespace {

bool is_backspace(int key) { return key == KEY_BACKSPACE || key == 127 || key == 8; }

bool is_cursor_key(int key) {
    switch (key) {
        case KEY_LEFT: case KEY_RIGHT: case KEY_UP: case KEY_DOWN:
        case KEY_HOME: case KEY_END: case KEY_PPAGE: case KEY_NPAGE:
            return true;
        default:
            return false;
    }
}

// Keys that would change a folded chapter's header line.
bool edits_text(int key) {
    return key == 10 || key == 13 || is_backspace(key) || key == KEY_DC || (key >= 32 && key <= 255);
}

}  // namespace

// Follows _route_key: the keys below are routed to editing or movement before any shortcut is
// looked up, the others only when no shortcut takes them. A lone ESC may open help.
bool Editor::_key_only_edits(int key) const {
    if (action_mode_ || key == key_help_ || key == key_action_) return false;
    switch (key) {
        case 10: case KEY_DC: case KEY_RESIZE:
        case KEY_CTRL_LEFT: case KEY_CTRL_RIGHT: case KEY_CTRL_SHIFT_LEFT: case KEY_CTRL_SHIFT_RIGHT:
        case KEY_SHIFT_LEFT: case KEY_SHIFT_RIGHT: case KEY_SHIFT_UP: case KEY_SHIFT_DOWN:
            return true;
        default:
            if (is_backspace(key) || is_cursor_key(key)) return true;
            return (key == 13 || (key >= 32 && key <= 255)) && !km_rev_.contains(key);
    }
}

void Editor::_route_escaped_key(int key) {
    message_.clear();
    if (key != KEY_ESC) {
        _route_key(key);
        return;
    }
    if (action_mode_) {
        action_mode_ = false;
        draw();
    } else if (key_action_ == KEY_ESC) {
        action_mode_ = true;
        draw();
    } else if (sel_anchor_) {
        _sel_clear();
    } else if (key_help_ == KEY_ESC) {
        do_help();
    }
}

void Editor::_route_key(int key) {
    if (key == KEY_ESC) {
        _route_escaped_key(_read_escape_seq());
        return;
    }
    if (key == 0) key = KEY_CTRL_SPACE;

    if (key == key_help_) {
        action_mode_ = false;
        do_help();
        draw();
        return;
    }
    if (key == key_action_) {
        action_mode_ = !action_mode_;
        if (action_mode_) message_.clear();
        draw();
        return;
    }
    if (action_mode_) {
        action_mode_ = false;
        if (auto it = action_map_.find(key); it != action_map_.end()) _dispatch_action(it->second);
        draw();
        return;
    }
    if (_cursor_on_folded_chapter() && edits_text(key)) {
        _show_message(U"Chapter is folded \u2014 press ESC # to unfold before editing.");
        draw();
        return;
    }

    if (key == 10) {
        _sel_clear();
        insert_newline();
    } else if (is_backspace(key)) {
        _sel_clear();
        backspace();
    } else if (key == KEY_DC) {
        const auto sel = _sel_range();
        if (sel) {
            _delete_selection();
        } else {
            _sel_clear();
            delete_char();
        }
    } else if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT) {
        preferred_col_.reset();
        key == KEY_CTRL_LEFT ? _word_left() : _word_right();
        _sync_cur_fmt();
    } else if (key == KEY_CTRL_SHIFT_LEFT || key == KEY_CTRL_SHIFT_RIGHT) {
        _sel_start();
        preferred_col_.reset();
        key == KEY_CTRL_SHIFT_LEFT ? _word_left() : _word_right();
    } else if (key == KEY_SHIFT_LEFT || key == KEY_SHIFT_RIGHT) {
        _sel_start();
        preferred_col_.reset();
        move(key == KEY_SHIFT_LEFT ? KEY_LEFT : KEY_RIGHT);
    } else if (key == KEY_SHIFT_UP || key == KEY_SHIFT_DOWN) {
        _sel_start();
        move(key == KEY_SHIFT_UP ? KEY_UP : KEY_DOWN);
    } else if (is_cursor_key(key)) {
        if (key != KEY_UP && key != KEY_DOWN && key != KEY_PPAGE && key != KEY_NPAGE) preferred_col_.reset();
        move(key);
    } else if (key == KEY_RESIZE) {
        // The next pass draws at the new size.
    } else if (auto it = km_rev_.find(key); it != km_rev_.end() && _run_shortcut(it->second)) {
        // done
    } else if (key == 13) {
        _sel_clear();
        insert_newline();
    } else if (key >= 32 && key <= 127) {
        _sel_clear();
        preferred_col_.reset();
        insert_char(static_cast<char32_t>(key));
    } else if (key >= 128 && key <= 255) {
        _type_utf8_byte(key);
    }
}

void Editor::_type_utf8_byte(int byte) {
    preferred_col_.reset();
    if (const auto ch = utf8_buf_.add(static_cast<unsigned char>(byte))) insert_char(*ch);
}

}  // namespace quorbel
