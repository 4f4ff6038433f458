// An in-memory terminal for tests: a grid of cells, a queue of input bytes. Characters take
// their display cells as in a terminal: a wide one two (its second cell holds WIDE_TAIL), a
// combining mark none (it joins the character before it).
#pragma once

#include "core/cells.hpp"
#include "core/screen.hpp"
#include "core/utf8.hpp"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace quorbel::test {

class MemoryScreen : public Screen {
public:
    static constexpr char32_t WIDE_TAIL = 0;

    struct Cell {
        char32_t ch = U' ';
        Attr attr = ATTR_NORMAL;
    };

    MemoryScreen(int rows, int cols) { resize(rows, cols); }

    int rows() const override { return rows_; }
    int cols() const override { return cols_; }

    void erase() override {
        for (auto& c : cells_) c = Cell{};
        marks_.clear();
    }
    void clear() override {
        erase();
        ++clears;
    }
    void put(int y, int x, std::u32string_view text, Attr attr) override {
        if (y < 0 || y >= rows_) return;
        for (char32_t ch : text) {
            const int w = cell_width(ch);
            if (w == 0) {
                int base = x - 1;
                if (base > 0 && base < cols_ && at(y, base).ch == WIDE_TAIL) --base;
                if (base >= 0 && base < cols_) marks_[index(y, base)].push_back(ch);
                continue;
            }
            // A wide character that does not fit before the edge is not drawn, nor is anything after it.
            if (x + w > cols_) break;
            if (x >= 0) {
                place(y, x, Cell{ch, attr});
                if (w == 2) place(y, x + 1, Cell{WIDE_TAIL, attr});
            }
            x += w;
        }
    }
    void clear_to_eol(int y, int x) override {
        if (y < 0 || y >= rows_) return;
        for (int i = std::max(0, x); i < cols_; ++i) place(y, i, Cell{});
    }
    void move_cursor(int y, int x) override {
        cursor_y = y;
        cursor_x = x;
    }
    void set_cursor_visible(int v) override { cursor_visibility = v; }
    void refresh() override { ++refreshes; }
    bool has_colors() const override { return colors; }
    void init_pair(int, int, int) override {}

    int read_byte(int timeout_ms) override {
        if (input.empty()) return timeout_ms < 0 ? INPUT_LOST : NO_KEY;
        const int b = input.front();
        input.pop_front();
        return b;
    }
    bool input_waiting() override { return !input.empty(); }
    void set_raw_mode(bool raw) override { raw_mode = raw; }
    void resize(int rows, int cols) override {
        rows_ = std::max(0, rows);
        cols_ = std::max(0, cols);
        cells_.assign(static_cast<std::size_t>(rows_ * cols_), Cell{});
        marks_.clear();
    }
    void query_size(int& rows, int& cols) override {
        rows = rows_;
        cols = cols_;
    }

    // Test helpers.
    void type(std::string_view bytes) {
        for (unsigned char b : bytes) input.push_back(b);
    }
    void push(int byte) { input.push_back(byte); }
    const Cell& cell(int y, int x) const { return cells_[index(y, x)]; }
    // The combining marks drawn over a cell's character.
    std::u32string marks(int y, int x) const {
        const auto it = marks_.find(index(y, x));
        return it == marks_.end() ? std::u32string() : it->second;
    }
    std::string row(int y) const {
        std::u32string s;
        for (int x = 0; x < cols_; ++x) {
            if (cell(y, x).ch == WIDE_TAIL) continue;
            s.push_back(cell(y, x).ch);
            s += marks(y, x);
        }
        return utf8_encode(s);
    }
    // A row with trailing blanks removed, as capture-pane shows it.
    std::string row_trimmed(int y) const {
        std::string s = row(y);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    std::deque<int> input;
    int cursor_y = 0, cursor_x = 0, cursor_visibility = 1;
    int refreshes = 0, clears = 0;
    bool colors = true;
    bool raw_mode = false;

private:
    std::size_t index(int y, int x) const { return static_cast<std::size_t>(y * cols_ + x); }
    Cell& at(int y, int x) { return cells_[index(y, x)]; }
    // Overwriting either half of a wide character blanks the other half, as terminals do.
    void place(int y, int x, Cell c) {
        if (at(y, x).ch == WIDE_TAIL) {
            if (x > 0) at(y, x - 1) = Cell{};
        } else if (x + 1 < cols_ && at(y, x + 1).ch == WIDE_TAIL) {
            at(y, x + 1) = Cell{};
        }
        if (!marks_.empty()) marks_.erase(index(y, x));
        at(y, x) = c;
    }

    int rows_ = 0, cols_ = 0;
    std::vector<Cell> cells_;
    std::map<std::size_t, std::u32string> marks_;
};

}  // namespace quorbel::test
