// The one object that holds the program's state from start-up to exit. Each subsystem
// defines its own operations in its own folder; this header shows the whole shape.
#pragma once

#include "config/keys_file.hpp"
#include "config/settings_store.hpp"
#include "core/file_stamp.hpp"
#include "core/screen.hpp"
#include "core/subprocess.hpp"
#include "core/utf8.hpp"
#include "document/document.hpp"
#include "document/format_span.hpp"
#include "document/spans.hpp"
#include "document/shared.hpp"
#include "editor/undo.hpp"
#include "fonts/environment.hpp"
#include "fonts/font_zoom.hpp"
#include "help/unicode_table.hpp"
#include "input/escape_table.hpp"
#include "input/frame_pacer.hpp"
#include "layout/screen_map.hpp"
#include "render/battery.hpp"
#include "render/word_count.hpp"
#include "select/selection_range.hpp"

#include <array>
#include <csignal>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorbel {

class TerminalSession;
struct FileBrowserState;

class Editor {
public:
    Editor(Screen& screen, std::optional<std::string> filepath);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The terminal size, asked of the screen on every read.
    int rows() const { return stdscr.rows(); }
    int cols() const { return stdscr.cols(); }

    Screen& stdscr;

    // ===== Document model and editing (src/editor) =====
    // The text is the document's own; lines, fmt_lines and pagebreak_lines (p for a page break
    // before line p) read it, and only _replace_lines changes it.
    const Document& _doc() const { return doc_; }
    const LineStore& lines() const { return doc_.lines(); }
    const SpanLists& fmt_lines() const { return doc_.spans(); }
    const LineSet& pagebreak_lines() const { return doc_.pagebreaks(); }
    // The cursor, set through _set_cursor everywhere outside src/editor.
    int cx() const { return cx_; }  // column, in code points
    int cy() const { return cy_; }  // line
    const std::optional<int>& _preferred_col() const { return preferred_col_; }  // goal column of vertical moves, within the row
    int _cur_fmt() const { return cur_fmt_; }  // format of the next typed character
    // Whether the document differs from what was last read or written; only a save clears it.
    bool modified() const { return modified_; }
    const UndoStack& _undo_stack() const { return undo_stack_; }
    const UndoStack& _redo_stack() const { return redo_stack_; }
    // The document's file, none while it is untitled.
    const std::optional<std::string>& filepath() const { return filepath_; }

private:
    // Tests set up through it what no command reaches.
    friend struct EditorAccess;
    Document doc_;
    int cx_ = 0;
    int cy_ = 0;
    std::optional<int> preferred_col_;
    int cur_fmt_ = 0;
    bool modified_ = false;
    UndoStack undo_stack_;
    UndoStack redo_stack_;
    std::optional<std::string> filepath_;
    bool edit_open_ = false;  // the newest undo record still waits for its cursor

public:
    // Every edit is: compute the new lines, replace, set the cursor. Lines [lo, hi) give way to
    // `with` as one undo step; the cursor setter that follows completes the step. An edit that
    // would grow the document past its size limit is refused and said so: nothing changes, and
    // the answer is false.
    bool _replace_lines(int lo, int hi, LineBlock with);
    // Scattered ranges as one step, in ascending order and each numbered as the document stands
    // at its turn. They are weighed against the limit together, so that a step is made whole or
    // not at all; their blocks are moved from.
    bool _replace_lines(std::span<LineReplacement> steps);
    // A change without a record, as undo and redo make it: folds, the screen map and the word
    // count follow it. A fold stays on a replaced line only where a header still stands.
    LineChange _apply_change(int lo, int hi, LineBlock with);
    // Puts the cursor at (y, x) clamped into the document; a chapter whose folded body it would
    // rest in unfolds.
    void _set_cursor(int y, int x);
    // The folded header whose body holds line ly, if any.
    std::optional<int> _folded_header_above(int ly) const;

    // The document's, its line store's, the folds' and the screen map's invariants, each for what
    // changed since the last check (all of a small document); a breach ends the program with
    // a message naming what broke. The main loop calls it after every key in the checking build.
    void _check_invariants();

private:
    ChangedLines unchecked_;  // lines changed since _check_invariants last looked

public:

    // The one road by which a document comes in (start-up, open, tests): `doc` is taken over as
    // the document of `path`, read from `file`, and what belonged to the one before goes (cursor,
    // scroll, selection, folds, undo and redo, screen map, word count, modified).
    void _take_document(DocumentContent doc, std::optional<std::string> path, std::optional<FileStamp> file);
    // Reads the document named on the command line, or notes that it is new.
    void _load_startup_document();

    // Format spans: the format at a column, and line ly's spans after an edit at col.
    int _fmt_at(int ly, int col) const;
    void _sync_cur_fmt();
    SpanList _fmt_insert_char(int ly, int col, int fmt) const { return insert_char_spans(fmt_lines()[ly], col, fmt); }
    SpanList _fmt_delete_char(int ly, int col) const { return erase_spans(fmt_lines()[ly], col, col + 1); }
    std::pair<SpanList, SpanList> _fmt_split_line(int ly, int col) const { return split_spans(fmt_lines()[ly], col); }
    SpanList _fmt_join_lines(int ly, int offset) const { return join_spans(fmt_lines()[ly], fmt_lines()[ly + 1], offset); }

    // Editing at the cursor; each change is one undo step.
    void insert_char(char32_t ch);
    void insert_newline();
    void insert_pagebreak();
    void backspace();
    void delete_char();
    void delete_line();
    // Line k cut at col, spans and page break following; line k joined with the next.
    LineBlock _split_line(int k, int col) const;
    LineBlock _join_with_next(int k) const;

    // Undo history: a record holds the lines its change replaced and put in, and the cursor.
    void do_undo();
    void do_redo();
    // The common tail of undo (forward false) and redo: apply, set the cursor, report.
    void _replay(UndoSnapshot& record, bool forward);

    // Cursor movement.
    void move(int key);
    void _word_left();
    void _word_right();
    // The nearest line above / below ly that is not inside a folded chapter's body, or -1.
    int _line_before(int ly) const;
    int _line_after(int ly) const;

    // ===== Screen layout, scrolling and chapter folding (src/layout) =====
    int scroll_y() const { return scroll_y_; }  // first shown row of the screen map (separators not counted)
    int _bar_state() const { return bar_state_; }  // 0 both bars, 1 status bar only, 2 neither, 3 title bar only
    bool _typewriter() const { return typewriter_; }  // the cursor's row stays on text row max(0, edit_rows() - 2)
    const LineSet& _folded_chapters() const { return folded_chapters_; }  // header lines of folded chapters
    const ScreenMap& _map() const { return map_; }

private:
    int scroll_y_ = 0;
    int bar_state_ = 0;
    bool typewriter_ = false;
    LineSet folded_chapters_;
    ScreenMap map_;  // follows the changes that _apply_change notes to it

public:
    // The pieces that rows of `width` cells cut the line into, and the chunks that place them.
    static std::vector<std::u32string> _wrap_line(std::u32string_view line, int width) { return wrap_line(line, width); }
    static std::vector<LineChunk> _chunks_for_line(std::u32string_view line, int width) { return chunks_for_line(line, width); }

    // The current map, patched for the changes since it was last asked for or rebuilt.
    const ScreenRows& _build_screen_map() { return map_.update(lines(), folded_chapters_, pagebreak_lines(), cols()); }
    // The map follows every change of lines; this one says that anything else that it shows
    // may have changed (folds, width, bars).
    void _invalidate_map() {
        map_.invalidate();
        unchecked_.note_all();
    }
    // Lines [lo, hi) were replaced by new_count lines, or laid out anew when folds changed
    // which of them show. `edit`, what changed in a line replaced by one line, lets the map
    // re-wrap only about the stretch that changed.
    void _update_map_lines(int lo, int hi, int new_count, const LineEdit* edit = nullptr) {
        map_.note({lo, hi, new_count}, edit);
        unchecked_.note({lo, hi, new_count});
    }
    static int _logical_to_screen_row(int ly, int cx, const ScreenRows& screen_map) {
        return ScreenMap::row_of(screen_map, ly, cx);
    }
    int _count_separators(const ScreenRows&, int from_sm_idx, int to_sm_idx) const {
        return map_.separators(from_sm_idx, to_sm_idx);
    }

    int edit_rows() const;
    void _ensure_cursor_visible();
    // The first row of sm whose first display line (its separator, else its text) is at or after
    // display line t, counted from the start of the document; sm.size() when there is none.
    int _first_row_at_display_line(const ScreenRows& sm, int t) const;
    void _place_cursor();
    void do_toggle_bars();
    void do_typewriter_toggle();

    bool _cursor_on_folded_chapter() const;
    std::optional<int> _find_chapter_header(int ly) const;
    std::optional<std::pair<int, int>> _chapter_body_range(int header_ly) const;
    void do_fold_chapter();
    void do_fold_all_chapters();

    // ===== Rendering (src/render) =====
    // The display name of a key code (key_name).
    static std::u32string _key_name(int token);

    // One whole frame of the editing screen, sent to the terminal in one refresh. It accepts a
    // scroll position that no longer shows the cursor, and changes nothing in the document.
    void draw();
    void _draw_titlebar();
    void _draw_text();
    void _draw_statusbar();
    // The bars' texts before they are fitted to the width.
    std::u32string _title_text() const;
    std::u32string _status_text();
    // What the status bar names the terminal: "console tty2" on the Linux console, else the kind.
    std::u32string _terminal_kind_label() const;

    // The document's word count; only the lines changed since the last ask are counted again.
    long long _word_count() { return word_counts_.total(lines()); }

private:
    WordCounts word_counts_;
    std::string power_supply_dir_ = POWER_SUPPLY_DIR;  // tests point it at a fake folder

public:

    // ===== Keyboard input and main loop (src/input) =====
    // The main loop; ends only by a thrown ExitRequest (the exit command) or a failure.
    void run();

    // Every key reader in the editor reads through these. _getch takes one byte (bytes the
    // escape decoder handed back first); -1 when a wait was interrupted (a resize); it throws
    // InputLost once the terminal is gone. _read_key also completes an ESC into one key code.
    int _getch();
    int _read_escape_seq();  // call right after _getch gave 27
    int _read_key();
    // _getch for the main loop's wait, which also looks for the size that the start-up font may
    // bring: nothing when that size is to be taken, which is no key. A key reader inside a
    // command (a notice, a prompt) does not look.
    std::optional<int> _main_loop_getch();
    // What _getch makes of a byte read from the screen.
    int _byte_read(int b);
    const std::deque<int>& _pushed_back_bytes() const { return pushed_back_bytes_; }
    const std::map<int, std::string>& _km_rev() const { return km_rev_; }
    // A key read inside a command that the main loop takes as its next key; -1 for none.
    int _pending_main_ch() const { return pending_main_ch_; }
    int _cursor_decscusr() const { return cursor_decscusr_; }
    int _key_help() const { return key_help_; }
    int _key_action() const { return key_action_; }
    bool _action_mode() const { return action_mode_; }
    // Command-mode letter to action name.
    const std::map<int, std::string>& ACTION_MAP_() const { return action_map_; }
    // Set by the resize signal handler while run() runs.
    std::sig_atomic_t _sigwinch_pending() const { return sigwinch_pending_; }

private:
    std::deque<int> pushed_back_bytes_;
    std::map<int, std::string> km_rev_;
    int pending_main_ch_ = -1;
    int cursor_decscusr_ = 1;
    int key_help_ = 0;
    int key_action_ = 0;
    bool action_mode_ = false;
    std::map<int, std::string> action_map_;
    Utf8Assembler utf8_buf_;  // a character being typed
    volatile std::sig_atomic_t sigwinch_pending_ = 0;
    FramePacer frames_;  // whether the frame may wait for keys that have already arrived

public:

    // The terminal set up for editing (escape table completed, modes, handlers, cursor shape);
    // it is put back, with the start-up font, when the returned session ends.
    TerminalSession _start_terminal_session();
    void _apply_resize();         // takes the terminal's new size over
    void _main_iteration();       // one pass: resize, scroll, draw unless keys wait, one key
    bool _key_waiting() const;    // a key can be had without waiting for the terminal
    // Keys whose route only edits the text or moves the cursor, and so never draws a prompt or
    // a box over the frame: an owed frame may wait past them.
    bool _key_only_edits(int key) const;
    void _route_key(int key);          // a key as read: an ESC is decoded first
    void _route_escaped_key(int key);  // the key that _read_escape_seq made of an ESC
    void _type_utf8_byte(int byte);
    bool _run_shortcut(const std::string& action);  // false for a name no shortcut has
    void _dispatch_action(const std::string& action_name);
    bool _is_plain_text() const;
    void _toggle_format(int bit);
    void _toggle_mark();
    void _page_break_command();
    void do_exit();

    // Bytes after ESC to key code; shared by every editor, completed once from the terminal
    // description when the first escape sequence is decoded.
    static const EscMap& ESC_MAP_() { return esc_map_; }
    static void _patch_esc_map_from_terminfo();
    // Capability name to the bytes of its value after the leading ESC; empty without TERM or
    // when the description cannot be had.
    static std::map<std::string, std::string> _parse_terminfo_sequences();

private:
    static EscMap esc_map_;

public:

    // ===== Settings and key bindings (src/config) =====
    // Keys-file warnings held while the screen is up (they would be wiped); the program entry
    // prints them with print_keys_warnings once the terminal is restored at exit.
    const KeysWarnings& _keys_warnings() const { return keys_warnings_; }

private:
    // The settings, read once at start; every change of one is remembered through it.
    SettingsStore settings_;
    KeysWarnings keys_warnings_;
    KeyMap km_;  // the bindings read at start; only the constructor uses them

public:

    // ===== Prompts and overlays (src/ui) =====
    // The message on the status bar, until the next key.
    const std::u32string& message() const { return message_; }
    void _show_message(std::u32string msg) { message_ = std::move(msg); }

private:
    std::u32string message_;

public:

    // The one-line prompt on the bottom row; nullopt when cancelled with ESC.
    std::optional<std::u32string> _prompt(std::u32string_view prompt_str, std::u32string_view prefill = U"");
    void _draw_prompt_bar(std::u32string_view prompt_str, std::u32string_view value, std::size_t pos);

    // Whether Enter with nothing typed answers a question box. Questions whose empty answer
    // would throw work away refuse it, so that only a real answer or ESC closes them.
    enum class EmptyAnswer { accepted, refused };
    // A question in a box across the middle of the screen; nullopt when cancelled with ESC.
    std::optional<std::u32string> _mid_prompt(std::u32string_view prompt_str,
                                              std::optional<int> max_chars = std::nullopt,
                                              std::optional<std::u32string_view> allowed_chars = std::nullopt,
                                              EmptyAnswer empty_answer = EmptyAnswer::accepted);
    void _draw_mid_box(int by, int bx, int bw, std::u32string_view prompt_str, std::u32string_view value,
                       std::size_t pos);
    // A message in a box that waits for any one key.
    void _mid_notice(std::u32string_view msg);

    // The full-screen viewer of a long text; returns the key that closed it.
    int _overlay_scroll(std::u32string_view title_str, const std::vector<std::u32string>& lines_in);
    int _overlay_top() const { return overlay_top_; }  // first wrapped row shown; 0 whenever the viewer is closed

private:
    // Bytes of a UTF-8 character still being typed into a prompt; kept from one prompt to the next.
    Utf8Assembler prompt_utf8_buf_;
    int overlay_top_ = 0;

public:
    // ===== File commands and file browser (src/files) =====
    bool _hide_dotfiles() const { return hide_dotfiles_; }
    // The file that filepath named when it was read or last written, none when nothing stood
    // there: a save over the path asks first once it names another file (a link planted in its
    // place, a file put there by another program).
    const std::optional<FileStamp>& _filepath_file() const { return filepath_file_; }

private:
    // Set when filepath names a file that exists but could not be read into this document: that
    // file is not the document's own, so the first save over it asks first.
    bool filepath_unread_ = false;
    std::optional<FileStamp> filepath_file_;
    bool hide_dotfiles_ = true;

public:

    void do_save();
    void do_save_as();
    void do_open();
    void do_insert_document();
    // Writes the document under `path` in the format its extension picks, after the
    // formatting-loss and overwrite questions; only success clears `modified`.
    void _save_to(const std::string& path);
    void _saved_as(const std::string& path, std::optional<FileStamp> written, std::u32string msg);
    bool _confirm_overwrite(const std::string& dest);
    bool _has_formatting() const;

    // The full-screen chooser: a path, or none after ESC. It leaves the terminal cursor hidden.
    std::optional<std::string> _file_browser(std::u32string_view title_prefix = U"Open", bool allow_new_name = false);
    void _draw_file_browser(FileBrowserState& st);
    // A character still being typed into the name field.
    const Utf8Assembler& _fb_utf8_buf() const { return fb_utf8_buf_; }

private:
    Utf8Assembler fb_utf8_buf_;

public:

    // ===== Selection, clipboard and search (src/select) =====
    // The term of the last search, offered by the next.
    const std::u32string& search_term() const { return search_term_; }
    const std::optional<std::pair<int, int>>& _sel_anchor() const { return sel_anchor_; }  // (line, column)

private:
    std::optional<std::pair<int, int>> sel_anchor_;
    std::u32string search_term_;

public:

    // The range between the anchor and the cursor, none when they coincide. An anchor that
    // edits left outside the document is clamped into it first.
    std::optional<SelectionRange> _sel_range() const;
    void _sel_start();
    void _sel_clear();
    void do_select_all();
    // Compound edits of the selection, each one undo step.
    void _delete_selection();
    void _apply_fmt_to_selection(int toggle_bit);

    // The clipboard tools, started through the runner and environment that tests fake. The
    // text crosses as UTF-8: the tools take and give bytes.
    bool _clipboard_copy(std::string_view utf8) const;
    std::optional<std::string> _clipboard_paste() const;

    // The last copy or cut, one value for the whole process: a piece per line the selection
    // touched, the spans of each piece relative to it, and the page breaks relative to the
    // first piece. Pieces and spans are shared handles, so copying whole lines copies no text.
    static const std::vector<Line>& _internal_clipboard() { return internal_clipboard_; }
    static const std::vector<LineSpans>& _internal_clipboard_fmt() { return internal_clipboard_fmt_; }
    static const std::set<int>& _internal_clipboard_pbl() { return internal_clipboard_pbl_; }

private:
    ProcessRunner* clipboard_runner_ = &system_process_runner();
    Env clipboard_env_ = process_env();
    static std::vector<Line> internal_clipboard_;
    static std::vector<LineSpans> internal_clipboard_fmt_;
    static std::set<int> internal_clipboard_pbl_;
    // The lines of the last text pasted from the tools, shared by every paste of the same text.
    static std::vector<Line> last_outside_paste_;

public:
    void do_copy();
    void do_cut();
    void do_paste();
    // Fills the internal clipboard from the selection and offers its text to the tools;
    // returns the number of characters and whether a tool took them, or nothing (after saying
    // so) when nothing is selected.
    std::optional<std::pair<std::size_t, bool>> _copy_selection();

    // The term asked on the "Find: " prompt and remembered; nothing, after saying so, when it
    // was cancelled or left empty.
    std::optional<std::u32string> _ask_search_term(std::u32string_view cancelled);
    void do_find();
    void _find_next(int start_row, int start_col);
    void _find_prev(int start_row, int start_col);
    void _find_step(int start_row, int start_col, bool forward);
    // Left and Right step between occurrences, a frame drawn before each key; any other key
    // ends navigation and waits in _pending_main_ch for the main loop.
    void _find_navigate_loop();
    void _show_found(int row, int col);
    void do_replace();

    // ===== Font zoom (src/fonts) =====
    bool _on_console() const { return on_console_; }
    // The console controller on the Linux console, the terminal controller elsewhere.
    const FontZoom* font_zoom() const { return font_zoom_.get(); }
    // The constructor's font step: picks the controller and applies the saved zoom.
    void _init_font_zoom();
    void font_increase();
    void font_decrease();
    void font_reset();
    void _show_zoom_report(FontZoom::Report report);
    void _restore_startup_font();

private:
    bool on_console_ = false;
    std::unique_ptr<FontZoom> font_zoom_;

public:

    // ===== Help and reference screens (src/help) =====
    // Read-only full-screen views; none of them changes the document. Help leads on to about
    // ("?") and to the Unicode table ("U"), about to the tutorial ("T").
    void do_help();
    void do_about();
    void do_tutorial();
    void do_unicode_picker();
    static const std::array<UnicodeTableEntry, 292> UNICODE_TABLE_;
};

}  // namespace quorbel
