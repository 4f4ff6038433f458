// Terminal font size: kitty's remote-control command, or the xterm font escape sequence
// (wrapped for tmux). Off the Linux console the editor holds one of these.
#pragma once

#include "config/constants.hpp"
#include "fonts/font_system.hpp"

#include <string>

namespace quorbel {

// ESC ] code ; payload ESC backslash
std::string osc(int code, const std::string& payload);
// The tmux passthrough: ESC P tmux; inner-with-ESC-doubled ESC backslash
std::string tmux_wrap(const std::string& inner);

class FontCtrl {
public:
    explicit FontCtrl(const FontSystem& sys = font_system());

    const std::string& kind() const { return _kind; }
    const std::string& reason() const { return _reason; }

    // Applies size (clamped to 8..72). True only when it reached the terminal: a kitty command
    // exited 0, or the xterm sequence was written to /dev/tty.
    bool set_size(int size);
    // kitty: back to its own configured default size; other kinds: set_size(default_size).
    bool reset(int default_size = 0);

    std::string debug_info() const;

    bool in_tmux;
    bool in_screen;
    std::string _font_name;
    std::string _kind;
    std::string _reason;

    bool _emit(const std::string& seq);
    bool _kitty_set_font(int size);
    void _signal_resize();

private:
    FontSystem sys_;
};

}  // namespace quorbel
