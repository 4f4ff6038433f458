// An editor on a checked in-memory terminal, with a document set directly, for frame tests.
// The battery folder does not exist, so the status bar always ends in " AC ".
#pragma once

#include "editor/editor.hpp"
#include "fonts/font_ctrl.hpp"
#include "core/key_codes.hpp"
#include "support/checked_screen.hpp"
#include "support/document_setup.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_home.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace quorbel::test {

class FrameTest : public ::testing::Test {
protected:
    explicit FrameTest(int rows = 24, int cols = 80) : screen(rows, cols), ed(screen, std::nullopt) {
        EditorAccess::_power_supply_dir(ed) = "/nonexistent/power_supply";
        EditorAccess::_key_help(ed) = KEY_CTRL_SPACE;
        EditorAccess::font_zoom(ed) = std::make_unique<FontCtrl>();  // at the default size, whatever was saved
    }

    void set_doc(const std::vector<std::u32string>& text, std::set<int> pagebreaks = {}) {
        set_document(ed, text, {}, std::move(pagebreaks));
        EditorAccess::scroll_y(ed) = 0;
    }
    void resize(int rows, int cols) {
        screen.resize(rows, cols);
        ed._invalidate_map();
    }
    // The screen after one frame, each row with trailing blanks removed.
    std::vector<std::string> frame() {
        ed.draw();
        std::vector<std::string> out;
        for (int y = 0; y < screen.rows(); ++y) out.push_back(screen.row_trimmed(y));
        return out;
    }
    Attr attr(int y, int x) const { return screen.cell(y, x).attr; }

    TempHome home;
    CheckedScreen screen;
    Editor ed;
};

// A marker row of a text width: the rule, a space and the label at the right end.
inline std::string marker(int width, const std::string& label) {
    std::string s;
    const int label_len = static_cast<int>(utf8_decode(label).size());
    for (int i = 0; i < width - label_len - 1; ++i) s += "─";
    return " " + s + " " + label;
}

}  // namespace quorbel::test
