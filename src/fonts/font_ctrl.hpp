// Terminal font size: kitty's remote-control command, or the xterm font escape sequence
// (wrapped for tmux). Off the Linux console this is the editor's font zoom.
#pragma once

#include "config/constants.hpp"
#include "fonts/font_system.hpp"
#include "fonts/font_zoom.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <utility>

namespace quorbel {

// ESC ] code ; payload ESC backslash
std::string osc(int code, const std::string& payload);
// The tmux passthrough: ESC P tmux; inner-with-ESC-doubled ESC backslash
std::string tmux_wrap(const std::string& inner);

class FontCtrl : public FontZoom {
public:
    // Without settings the level is neither read nor remembered (the font diagnostic).
    explicit FontCtrl(const FontSystem& sys = font_system(), SettingsStore* settings = nullptr);

    // Zoom by points: 8..72 in steps of 2, 14 by default, the level kept in "font_size".
    void apply_startup() override;
    Report zoom_in() override;
    Report zoom_out() override;
    Report zoom_reset() override;
    void restore_startup() override;
    std::optional<std::chrono::milliseconds> resize_poll_due() const override;
    void poll_resize() override;
    std::u32string zoom_label() const override;
    std::string_view terminal_kind() const override { return _kind; }
    int size() const { return size_; }

    const std::string& kind() const { return _kind; }
    const std::string& reason() const { return _reason; }

    // Applies size (clamped to 8..72). True only when it reached the terminal: a kitty command
    // exited 0, or the xterm sequence was written to /dev/tty, after which it waits for the new
    // size and signals it.
    bool set_size(int size) { return _set_size(size, AfterSequence::wait); }
    // kitty: back to its own configured default size; other kinds: set_size(default_size).
    bool reset(int default_size = 0);

    std::string debug_info() const;

private:
    using Clock = std::chrono::steady_clock;
    // What follows the xterm sequence: a zoom command waits for the new size and signals it; the
    // start-up font leaves the looking to the key wait, so that the first frame is not held up;
    // at exit nothing measures the screen any more.
    enum class AfterSequence { wait, watch, nothing };
    bool _set_size(int size, AfterSequence after);
    // Writes seq to /dev/tty (wrapped inside tmux); nothing under screen or without a kind.
    bool _emit(const std::string& seq);
    bool _kitty_set_font(int size);
    // Waits briefly for the terminal to take its new size, then tells the program to redraw.
    void _signal_resize();
    // The size before the start-up sequence, and until when a change is awaited.
    struct ResizeWatch {
        std::optional<std::pair<int, int>> before;
        Clock::time_point deadline;
        Clock::time_point next_poll;
    };
    // A level that reached the terminal is shown and remembered; a refused one changes nothing.
    Report zoom_to(int size, std::u32string_view refusal);
    void remember();

    FontSystem sys_;
    SettingsStore* settings_;
    bool in_tmux;
    bool in_screen;
    std::string _font_name;
    std::string _kind;
    std::string _reason;
    int size_ = FONT_SIZE_DEFAULT;
    int startup_size_ = FONT_SIZE_DEFAULT;
    std::optional<ResizeWatch> watch_;
};

}  // namespace quorbel
