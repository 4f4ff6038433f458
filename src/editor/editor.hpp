// The one object that holds the program's state from start-up to exit. Each subsystem
// defines its own operations in its own folder; this header shows the whole shape.
#pragma once

#include "core/screen.hpp"
#include "help/unicode_table.hpp"
#include "input/escape_table.hpp"

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace quorbel {

class Editor {
public:
    Editor(Screen& screen, std::optional<std::string> filepath);
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The terminal size, asked of the screen on every read.
    int rows() const { return stdscr.rows(); }
    int cols() const { return stdscr.cols(); }

    Screen& stdscr;

    // ===== Document model and editing (src/editor) =====
    std::optional<std::string> filepath;

    // ===== Screen layout, scrolling and chapter folding (src/layout) =====

    // ===== Rendering (src/render) =====
    // The display name of a key code: "ESC", "Ctrl+Space", "F1".."F19", else "key(0x..)".
    static std::u32string _key_name(int token);

    // ===== Keyboard input and main loop (src/input) =====
    // Every key reader in the editor reads through these. _getch takes one byte (bytes the
    // escape decoder handed back first); -1 when a wait was interrupted (a resize); it throws
    // InputLost once the terminal is gone. _read_key also completes an ESC into one key code.
    int _getch();
    int _read_escape_seq();  // call right after _getch gave 27
    int _read_key();
    std::deque<int> _pushed_back_bytes;

    // Bytes after ESC to key code; shared by every editor, completed once from the terminal
    // description when the main loop starts.
    static EscMap _ESC_MAP;
    static void _patch_esc_map_from_terminfo();
    // Capability name to the bytes of its value after the leading ESC; empty without TERM or
    // when the description cannot be had.
    static std::map<std::string, std::string> _parse_terminfo_sequences();

    // ===== Settings and key bindings (src/config) =====

    // ===== Prompts and overlays (src/ui) =====
    std::u32string message;
    void _show_message(std::u32string msg) { message = std::move(msg); }

    // ===== File commands and file browser (src/files) =====

    // ===== Selection, clipboard and search (src/select) =====

    // ===== Font zoom (src/fonts) =====

    // ===== Help and reference screens (src/help) =====
    static const std::array<UnicodeTableEntry, 292> _UNICODE_TABLE;
};

}  // namespace quorbel
