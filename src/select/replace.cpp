#include "editor/editor.hpp"

#include "core/text.hpp"
#include "select/span_edits.hpp"

#include <algorithm>
#include <string>

namespace quorbel {

void Editor::do_replace() {
    const std::optional<std::u32string> term = _ask_search_term(U"Replace cancelled.");
    if (!term) return;
    const std::optional<std::u32string> replacement = _prompt(U"Replace with: ");
    if (!replacement) {
        _show_message(U"Replace cancelled.");
        return;
    }

    // Lines without the term keep their handles: only the lines that hold it are rebuilt.
    std::vector<std::pair<std::size_t, ReplacedLine>> rebuilt;
    long long count = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto r = replace_in_line(lines[i], fmt_lines[i], *term, *replacement)) {
            count += r->count;
            rebuilt.emplace_back(i, std::move(*r));
        }
    }
    if (count == 0) {
        _show_message(U"'" + *term + U"' not found.");
        return;
    }

    // One change from the first to the last line that holds the term; the lines between keep
    // their handles.
    const int first = static_cast<int>(rebuilt.front().first), last = static_cast<int>(rebuilt.back().first);
    LineBlock b = _doc.block(first, last + 1);
    for (auto& [i, r] : rebuilt) {
        b.lines[i - static_cast<std::size_t>(first)] = std::move(r.text);
        b.spans[i - static_cast<std::size_t>(first)] = std::move(r.spans);
    }
    _replace_lines(first, last + 1, std::move(b));
    _set_cursor(cy, cx);

    _show_message(U"Replaced " + number_text(count) + U" occurrence(s).");
}

}  // namespace quorbel
