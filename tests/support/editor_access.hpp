// The editor's state written directly, for tests that set up what no command reaches.
#pragma once

#include "editor/editor.hpp"

#include <optional>
#include <string>

namespace quorbel {

struct EditorAccess {
    static int& cx(Editor& ed) { return ed.cx_; }
    static int& cy(Editor& ed) { return ed.cy_; }
    static bool& modified(Editor& ed) { return ed.modified_; }
    static std::optional<std::string>& filepath(Editor& ed) { return ed.filepath_; }
    static std::u32string& message(Editor& ed) { return ed.message_; }
    static int& scroll_y(Editor& ed) { return ed.scroll_y_; }
};

}  // namespace quorbel
