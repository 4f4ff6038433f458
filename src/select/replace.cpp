#include "editor/editor.hpp"

#include "core/document_limit.hpp"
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

    // Lines without the term keep their handles: only the lines that hold it are rebuilt. They
    // are held until the step is made, so the scan stops once they would grow the document past
    // its limit: the step is refused then, whatever the rest would give.
    std::vector<std::pair<std::size_t, ReplacedLine>> rebuilt;
    long long count = 0;
    std::size_t taken = 0, brought = 0;
    std::u32string buffer;
    for (std::size_t i = 0; i < lines().size(); ++i) {
        if (auto r = replace_in_line(lines()[i].contiguous(buffer), fmt_lines()[i], *term, *replacement)) {
            count += r->count;
            taken += lines()[i].size();
            brought += r->text.size();
            rebuilt.emplace_back(i, std::move(*r));
            if (grows_past_limit(doc_.length(), doc_.length() + brought - taken)) break;
        }
    }
    if (count == 0) {
        _show_message(U"'" + *term + U"' not found.");
        return;
    }

    // One undo step of as many ranges as there are runs of changed lines, so that its record
    // holds the changed lines and not those between; lines replaced one for one keep every
    // number. Runs closer than a range's own cost in held lines are taken together.
    constexpr std::size_t JOIN_GAP = 4;
    std::vector<LineReplacement> steps;
    for (std::size_t k = 0; k < rebuilt.size();) {
        std::size_t end = k + 1;
        while (end < rebuilt.size() && rebuilt[end].first - rebuilt[end - 1].first <= JOIN_GAP) ++end;
        const int first = static_cast<int>(rebuilt[k].first), last = static_cast<int>(rebuilt[end - 1].first);
        LineBlock b = doc_.block(first, last + 1);
        for (; k < end; ++k) {
            auto& [i, r] = rebuilt[k];
            b.lines[i - static_cast<std::size_t>(first)] = std::move(r.text);
            b.spans[i - static_cast<std::size_t>(first)] = std::move(r.spans);
        }
        steps.push_back({first, last + 1, std::move(b)});
    }
    if (!_replace_lines(steps)) return;
    _set_cursor(cy_, cx_);

    _show_message(U"Replaced " + number_text(count) + U" occurrence(s).");
}

}  // namespace quorbel
