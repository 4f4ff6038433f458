// The Screen on a real terminal through ncursesw (wide-character calls). Constructing it
// starts curses on standard input and output; destroying it restores the terminal.
#pragma once

#include "core/screen.hpp"

#include <array>
#include <cstddef>
#include <stdexcept>

namespace quorbel {

// The terminal cannot be driven (TERM unset or unknown to the terminal database).
struct ScreenInitError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CursesScreen : public Screen {
public:
    CursesScreen();  // throws ScreenInitError; echo off, line buffering off
    ~CursesScreen() override;
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;

    int rows() const override;
    int cols() const override;

    void erase() override;
    void clear() override;
    void put(int y, int x, std::u32string_view text, Attr attr) override;
    void clear_to_eol(int y, int x) override;
    void move_cursor(int y, int x) override;
    void set_cursor_visible(int visibility) override;
    void refresh() override;

    bool has_colors() const override { return colors_; }
    void init_pair(int pair, int fg, int bg) override;

    int read_byte(int timeout_ms) override;
    bool input_waiting() override;

    void set_raw_mode(bool raw) override;
    void resize(int rows, int cols) override;
    void query_size(int& rows, int& cols) override;

private:
    void settle_output();
    bool colors_ = false;
    // Bytes read from the terminal and not yet handed out: a paste arrives in a few reads.
    std::array<unsigned char, 4096> input_{};
    std::size_t input_next_ = 0;
    std::size_t input_end_ = 0;
};

}  // namespace quorbel
