// The editor's state written directly, for tests that set up what no command reaches.
#pragma once

#include "editor/editor.hpp"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quorbel {

// Each function returns a reference to the member itself, not a copy, so an assignment through it
// changes the editor at once without passing through any Editor method. A test that changes one
// member this way must itself set the others that have to agree with it. A reference taken from an
// Editor is valid only while that Editor lives.
struct EditorAccess {
    static int& cx(Editor& ed) { return ed.cx_; }
    static int& cy(Editor& ed) { return ed.cy_; }
    static bool& modified(Editor& ed) { return ed.modified_; }
    static std::optional<std::string>& filepath(Editor& ed) { return ed.filepath_; }
    static std::u32string& message(Editor& ed) { return ed.message_; }
    static int& scroll_y(Editor& ed) { return ed.scroll_y_; }
    // set_line and set_spans replace lines through this reference and so bypass _apply_change,
    // which is why folds, map and word count do not follow.
    static Document& _doc(Editor& ed) { return ed.doc_; }
    static UndoStack& _undo_stack(Editor& ed) { return ed.undo_stack_; }
    static UndoStack& _redo_stack(Editor& ed) { return ed.redo_stack_; }
    static LineSet& _folded_chapters(Editor& ed) { return ed.folded_chapters_; }
    static std::optional<std::pair<int, int>>& _sel_anchor(Editor& ed) { return ed.sel_anchor_; }
    static std::optional<int>& _preferred_col(Editor& ed) { return ed.preferred_col_; }
    static int& _cur_fmt(Editor& ed) { return ed.cur_fmt_; }
    static int& _bar_state(Editor& ed) { return ed.bar_state_; }
    static bool& _typewriter(Editor& ed) { return ed.typewriter_; }
    static std::u32string& search_term(Editor& ed) { return ed.search_term_; }
    static std::optional<FileStamp>& _filepath_file(Editor& ed) { return ed.filepath_file_; }
    static std::string& _power_supply_dir(Editor& ed) { return ed.power_supply_dir_; }
    static int& _pending_main_ch(Editor& ed) { return ed.pending_main_ch_; }
    static int& _key_help(Editor& ed) { return ed.key_help_; }
    static int& _key_action(Editor& ed) { return ed.key_action_; }
    static bool& _action_mode(Editor& ed) { return ed.action_mode_; }
    static Utf8Assembler& _utf8_buf(Editor& ed) { return ed.utf8_buf_; }
    // The reference keeps volatile so that every read and write through it is really carried out,
    // as a flag shared with a signal handler needs.
    static volatile std::sig_atomic_t& _sigwinch_pending(Editor& ed) { return ed.sigwinch_pending_; }
    static FramePacer& _frames(Editor& ed) { return ed.frames_; }
    static SettingsStore& _settings(Editor& ed) { return ed.settings_; }
    static bool& _hide_dotfiles(Editor& ed) { return ed.hide_dotfiles_; }
    // A reference to the pointer, so a test can swap in another runner; replacing a raw pointer
    // frees nothing.
    static ProcessRunner*& _clipboard_runner(Editor& ed) { return ed.clipboard_runner_; }
    static Env& _clipboard_env(Editor& ed) { return ed.clipboard_env_; }
    // The clipboard members are static, so all editors in the process share them and what one test
    // leaves there is still present for the next.
    static std::vector<Line>& _internal_clipboard() { return Editor::internal_clipboard_; }
    static std::vector<LineSpans>& _internal_clipboard_fmt() { return Editor::internal_clipboard_fmt_; }
    static std::set<int>& _internal_clipboard_pbl() { return Editor::internal_clipboard_pbl_; }
    static bool& _on_console(Editor& ed) { return ed.on_console_; }
    static std::unique_ptr<FontZoom>& font_zoom(Editor& ed) { return ed.font_zoom_; }
    static EscMap& ESC_MAP_() { return Editor::esc_map_; }
};

}  // namespace quorbel
