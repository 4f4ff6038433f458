// The exit command: the unsaved-changes question, then the end of editing. The terminal
// session puts the terminal back as the main loop unwinds.
#include "editor/editor.hpp"
#include "input/exit_request.hpp"

#include <cctype>

namespace quorbel {

void Editor::do_exit() {
    if (modified_) {
        // Enter alone answers nothing here: a slip of the finger must not throw work away.
        const auto answer = _mid_prompt(U"Unsaved changes. Save before exit? [y/n/c]", 1, U"ync", EmptyAnswer::refused);
        const char32_t a = (answer && !answer->empty()) ? static_cast<char32_t>(std::tolower(static_cast<int>((*answer)[0]))) : U'c';
        if (a == U'c') {
            _show_message(U"Exit cancelled.");
            return;
        }
        if (a == U'y') {
            do_save();
            if (modified_) return;
        }
    }
    throw ExitRequest{};
}

}  // namespace quorbel
