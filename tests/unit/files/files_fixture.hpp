// An editor on a memory screen beside a scratch directory, for the file commands and the browser.
#pragma once

#include "editor/editor.hpp"
#include "support/document_setup.hpp"
#include "support/memory_screen.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_home.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quorbel::test {

inline const std::string UP = "\x1b[A", DOWN = "\x1b[B", RIGHT = "\x1b[C", LEFT = "\x1b[D", ESC = "\x1b";

class FilesTest : public ::testing::Test {
protected:
    TempHome home;
    testing::TempDir dir;
    MemoryScreen screen{20, 80};
    Editor ed{screen, std::nullopt};

    // The browser starts beside the document, so a document "in" the scratch directory starts it there.
    void start_in(const std::string& sub = "") { EditorAccess::filepath(ed) = (sub.empty() ? dir.path() : dir / sub) + "/doc.odt"; }
    void keys(std::string_view bytes) { screen.type(bytes); }
    // The document as opened from `path`: that path, and the file found there, are its own.
    void own(const std::string& path) {
        EditorAccess::filepath(ed) = path;
        EditorAccess::_filepath_file(ed) = FileStamp::at(path);
    }
    void set_text(const std::vector<std::u32string>& text) {
        set_document(ed, text);
    }
    std::vector<std::u32string> text() const { return {ed.lines().begin(), ed.lines().end()}; }
    bool all_read() const { return screen.input.empty() && ed._pushed_back_bytes().empty(); }
    std::vector<std::string> files_in(const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace quorbel::test
