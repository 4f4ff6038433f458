// A memory screen that also counts writes and cursor moves that start outside the grid, and
// texts that need more cells than their row has left, for tests of drawing on tiny terminals
// and of wide characters.
#pragma once

#include "support/memory_screen.hpp"

namespace quorbel::test {

class CheckedScreen : public MemoryScreen {
public:
    using MemoryScreen::MemoryScreen;

    void put(int y, int x, std::u32string_view text, Attr attr) override {
        if (!inside(y, x)) ++stray_writes;
        if (cells_of(text) > cols() - x) ++overflowing_writes;
        MemoryScreen::put(y, x, text, attr);
    }
    void clear_to_eol(int y, int x) override {
        if (!inside(y, x)) ++stray_writes;
        MemoryScreen::clear_to_eol(y, x);
    }
    void move_cursor(int y, int x) override {
        if (!inside(y, x)) ++stray_writes;
        MemoryScreen::move_cursor(y, x);
    }

    int stray_writes = 0;
    int overflowing_writes = 0;

private:
    bool inside(int y, int x) const { return y >= 0 && y < rows() && x >= 0 && x < cols(); }
};

}  // namespace quorbel::test
