// An editor on a memory screen of a given size, for tests of screens that read keys themselves.
#pragma once

#include "editor/editor.hpp"
#include "support/checked_screen.hpp"

namespace quorbel::test {

template <class ScreenType = CheckedScreen>
struct EditorOnScreen {
    EditorOnScreen() : EditorOnScreen(24, 80) {}
    EditorOnScreen(int rows, int cols) : screen(rows, cols), ed(screen, std::nullopt) {}

    // No byte left for the main loop: neither unread nor handed back by the escape decoder.
    bool all_read() const { return screen.input.empty() && ed._pushed_back_bytes().empty(); }

    ScreenType screen;
    Editor ed;
};

}  // namespace quorbel::test
