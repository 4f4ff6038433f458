// A terminal screen fed with what a program writes to it: enough of xterm's control sequences
// to follow curses, nano and vim, so that a benchmark waits for what a user would see rather
// than for a count of bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorbel::outside {

class VtScreen {
public:
    VtScreen(int rows, int cols);

    // Takes the next bytes of output, in pieces of any size.
    void feed(std::string_view bytes);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int cursor_row() const { return cur_.row; }
    int cursor_col() const { return cur_.col; }

    // The characters of row r, a wide one once, blanks kept.
    std::u32string row_text(int r) const;
    // Whether the text stands on the screen: on one row, or running on from the end of a row
    // into the next, as a program that wraps at the last column leaves it.
    bool shows(std::u32string_view text) const;
    // The screen as UTF-8 lines, for a message when what was awaited never came.
    std::string dump() const;

    // What the terminal answers the program (cursor position, device attributes, colours), as
    // xterm does, so that no program waits for an answer; taken once.
    std::string take_replies();

private:
    // A cell holds its character; the right half of a wide character holds WIDE_TAIL.
    static constexpr char32_t WIDE_TAIL = 0;

    enum class State { ground, escape, charset, skip_one, csi, string, string_escape };

    struct Cursor {
        int row = 0, col = 0;
        bool wrap_pending = false;
        bool graphics = false;
    };

    char32_t& cell(int r, int c) { return (*cells_)[static_cast<std::size_t>(r * cols_ + c)]; }
    char32_t cell(int r, int c) const { return (*cells_)[static_cast<std::size_t>(r * cols_ + c)]; }

    void byte(unsigned char b);
    void control(unsigned char b);
    void print(char32_t c);
    void escape(unsigned char b);
    void csi(unsigned char final);
    int param(std::size_t i, int fallback) const;
    void string_end(std::string_view terminator);

    void index();
    void reverse_index();
    // Moves rows [top, bottom] of the scroll region by n: up when n > 0, down when n < 0.
    void scroll(int top, int bottom, int n);
    void blank(int r, int from, int to);
    // Clears the halves of wide characters that a write at [from, to) of row r would split.
    void unsplit(int r, int from, int to);
    void move_to(int r, int c);
    void alternate_screen(bool on);

    int rows_, cols_;
    std::vector<char32_t> main_, alternate_;
    std::vector<char32_t>* cells_;
    Cursor cur_, saved_;
    int top_ = 0, bottom_;
    bool autowrap_ = true;
    char32_t last_printed_ = U' ';

    State state_ = State::ground;
    char32_t utf8_ = 0;
    int utf8_left_ = 0;
    std::string params_;
    char private_ = 0, intermediate_ = 0;
    std::vector<int> args_;
    std::string string_;  // its introducer, then its first bytes
    std::string replies_;
};

}  // namespace quorbel::outside
