#include "editor/editor.hpp"

#include "core/text.hpp"
#include "layout/chapters.hpp"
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

    _push_undo_bulk();
    for (auto& [i, r] : rebuilt) {
        lines[i] = std::move(r.text);
        fmt_lines[i] = std::move(r.spans);
    }
    // A fold stays only on a line that still heads a chapter.
    std::erase_if(_folded_chapters, [this](int f) { return !is_chapter_header(lines[static_cast<std::size_t>(f)]); });
    modified = true;
    // The map is patched from the first to the last changed line, so the old one is not
    // thrown away whole.
    const int first = static_cast<int>(rebuilt.front().first), last = static_cast<int>(rebuilt.back().first);
    _update_map_lines(first, last + 1, last + 1 - first);
    cx = std::min(cx, static_cast<int>(lines[static_cast<std::size_t>(cy)].size()));
    _finalize_undo_bulk();

    _show_message(U"Replaced " + number_text(count) + U" occurrence(s).");
}

}  // namespace quorbel
