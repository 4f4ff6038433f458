// The terminal as the editor sees it: a grid of cells to draw on and a source of key bytes.
// The program implements it with curses (curses_screen), the tests in memory, so no logic
// outside src/core/curses_screen.* ever calls curses itself.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorbel {

// Cell attributes; a colour pair sits in bits 8..15 (see attr_pair).
using Attr = std::uint32_t;
inline constexpr Attr ATTR_NORMAL = 0;
inline constexpr Attr ATTR_BOLD = 1u << 0;
inline constexpr Attr ATTR_ITALIC = 1u << 1;
inline constexpr Attr ATTR_REVERSE = 1u << 2;
inline constexpr Attr ATTR_DIM = 1u << 3;
inline constexpr Attr ATTR_UNDERLINE = 1u << 4;
inline constexpr Attr ATTR_PAIR_MASK = 0xFFu << 8;

constexpr Attr attr_pair(int pair) { return static_cast<Attr>(pair & 0xFF) << 8; }
constexpr int pair_of(Attr a) { return static_cast<int>((a & ATTR_PAIR_MASK) >> 8); }

// Colour numbers as curses numbers them; -1 is the terminal's default colour.
inline constexpr int COLOR_DEFAULT = -1;
inline constexpr int COLOR_BLACK_ = 0;
inline constexpr int COLOR_RED_ = 1;
inline constexpr int COLOR_GREEN_ = 2;
inline constexpr int COLOR_YELLOW_ = 3;
inline constexpr int COLOR_BLUE_ = 4;
inline constexpr int COLOR_MAGENTA_ = 5;
inline constexpr int COLOR_CYAN_ = 6;
inline constexpr int COLOR_WHITE_ = 7;

// What read_byte returns besides a byte 0..255.
inline constexpr int NO_KEY = -1;      // nothing arrived before the time-out
inline constexpr int INPUT_LOST = -2;  // end of input or a read error: the terminal is gone

class Screen {
public:
    virtual ~Screen() = default;

    virtual int rows() const = 0;
    virtual int cols() const = 0;

    // Drawing. Writes outside the grid are clipped; nothing here reports an error.
    virtual void erase() = 0;  // blank the whole grid (next refresh repaints changes only)
    virtual void clear() = 0;  // blank and force a full repaint on the next refresh
    virtual void put(int y, int x, std::u32string_view text, Attr attr) = 0;
    virtual void clear_to_eol(int y, int x) = 0;
    virtual void move_cursor(int y, int x) = 0;
    virtual void set_cursor_visible(int visibility) = 0;  // 0 hidden, 1 normal, 2 very visible
    virtual void refresh() = 0;

    // Colours: pairs are set up only when has_colors() is true.
    virtual bool has_colors() const = 0;
    virtual void init_pair(int pair, int fg, int bg) = 0;

    // Keys, one byte at a time with curses key decoding off.
    // timeout_ms < 0 blocks; 0 polls; > 0 waits at most that long.
    virtual int read_byte(int timeout_ms) = 0;
    // Whether read_byte would return a byte at once; nothing is consumed.
    virtual bool input_waiting() = 0;

    // Terminal input modes (raw, no newline translation) and size changes.
    virtual void set_raw_mode(bool raw) = 0;
    virtual void resize(int rows, int cols) = 0;
    virtual void query_size(int& rows, int& cols) = 0;
};

}  // namespace quorbel
