// The one object that holds the program's state from start-up to exit. Each subsystem
// defines its own operations in its own folder; this header shows the whole shape.
#pragma once

#include "core/screen.hpp"
#include "help/unicode_table.hpp"

#include <array>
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

    // ===== Keyboard input and main loop (src/input) =====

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
