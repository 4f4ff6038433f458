/*
 * Replaces the edited document with one chosen in the file browser, after offering to save unsaved
 * changes; a cancel or a failed read leaves the current document in place.
 */
#include "core/utf8.hpp"
#include "editor/editor.hpp"
#include "files/document_reader.hpp"
#include "files/error_text.hpp"
#include "files/path_names.hpp"

#include <filesystem>

namespace quorbel {

void Editor::do_open() {
    if (modified_) {
        const auto answer = _mid_prompt(U"Unsaved changes. Save before opening? [y/n/c]", 1, U"ync",
                                        EmptyAnswer::refused);
        if (!answer || *answer == U"c" || *answer == U"C") {
            _show_message(U"Open cancelled.");
            return;
        }
        if (*answer == U"y" || *answer == U"Y") {
            do_save();
            // A save that was cancelled or failed leaves the document modified; opening stops here
            // so that the changes are not lost.
            if (modified_) return;
        }
    }

    const auto path = _file_browser();
    stdscr.set_cursor_visible(1);
    if (!path) {
        _show_message(U"Open cancelled.");
        return;
    }
    std::error_code ec;
    if (!std::filesystem::exists(*path, ec)) {
        _show_message(U"File not found: " + utf8_decode(*path));
        return;
    }
    // Read into locals first, so that a reader that throws halfway has not touched the editor's
    // own document.
    FileStamp file;
    DocumentContent doc;
    try {
        doc = read_document(*path, &file);
    } catch (const std::exception& e) {
        _show_message(U"Open error: " + error_text(e));
        return;
    }
    _take_document(std::move(doc), *path, file);
    _sync_cur_fmt();
    _show_message(U"Opened: " + utf8_decode(base_name(*path)));
}

}  // namespace quorbel
