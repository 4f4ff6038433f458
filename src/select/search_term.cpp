/*
 * Asks for a search term, passing the previous one to the prompt, and stores the answer in
 * search_term_ only when it is not empty, so cancelling keeps the old term.
 */
#include "editor/editor.hpp"

namespace quorbel {

std::optional<std::u32string> Editor::_ask_search_term(std::u32string_view cancelled) {
    std::optional<std::u32string> answer = _prompt(U"Find: ", search_term_);
    if (!answer) {
        _show_message(std::u32string(cancelled));
        return std::nullopt;
    }
    if (answer->empty()) {
        _show_message(U"Empty search term.");
        return std::nullopt;
    }
    search_term_ = *answer;
    return answer;
}

}  // namespace quorbel
