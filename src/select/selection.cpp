#include "editor/editor.hpp"

#include "select/span_edits.hpp"

#include <algorithm>

namespace quorbel {

std::optional<SelectionRange> Editor::_sel_range() const {
    if (!_sel_anchor) return std::nullopt;
    const int ay = std::clamp(_sel_anchor->first, 0, static_cast<int>(lines.size()) - 1);
    const int ax = std::clamp(_sel_anchor->second, 0, static_cast<int>(lines[static_cast<std::size_t>(ay)].size()));
    if (ay == cy && ax == cx) return std::nullopt;
    if (std::pair{ay, ax} < std::pair{cy, cx}) return SelectionRange{ay, ax, cy, cx};
    return SelectionRange{cy, cx, ay, ax};
}

void Editor::_sel_start() {
    if (!_sel_anchor) _sel_anchor = std::pair{cy, cx};
}

void Editor::_sel_clear() { _sel_anchor.reset(); }

void Editor::do_select_all() {
    const int last = static_cast<int>(lines.size()) - 1;
    const int end_col = static_cast<int>(lines.back().size());
    if (_sel_anchor == std::pair{0, 0} && cy == last && cx == end_col) {
        _sel_clear();
        _show_message(U"Selection cleared.");
        return;
    }
    _sel_anchor = std::pair{0, 0};
    cy = last;
    cx = end_col;
    _preferred_col.reset();
    _show_message(U"All selected.");
}

void Editor::_delete_selection() {
    const std::optional<SelectionRange> r = _sel_range();
    if (!r) return;
    _push_undo_bulk();
    const auto [sy, sx, ey, ex] = *r;
    const int removed = ey - sy;

    // A chapter whose header is among the selected lines is unfolded; folds below follow their
    // headers up.
    std::set<int> folds;
    for (int f : _folded_chapters) {
        if (f < sy)
            folds.insert(f);
        else if (f > ey)
            folds.insert(f - removed);
    }
    _folded_chapters = std::move(folds);

    const std::u32string& first = lines[static_cast<std::size_t>(sy)];
    const std::u32string& last = lines[static_cast<std::size_t>(ey)];
    std::u32string joined = first.substr(0, static_cast<std::size_t>(sx)) + last.substr(static_cast<std::size_t>(ex));
    SpanList spans;
    if (sy == ey) {
        spans = cut_spans(fmt_lines[static_cast<std::size_t>(sy)], sx, ex);
    } else {
        spans = cut_spans(fmt_lines[static_cast<std::size_t>(sy)], sx, static_cast<int>(first.size()));
        for (const FormatSpan& s : cut_spans(fmt_lines[static_cast<std::size_t>(ey)], 0, ex))
            spans.push_back({s.start + sx, s.end + sx, s.fmt});
        std::set<int> breaks;
        for (int p : pagebreak_lines) {
            if (p <= sy)
                breaks.insert(p);
            else if (p > ey)
                breaks.insert(p - removed);
        }
        pagebreak_lines = std::move(breaks);
        lines.erase(lines.begin() + sy + 1, lines.begin() + ey + 1);
        fmt_lines.erase(fmt_lines.begin() + sy + 1, fmt_lines.begin() + ey + 1);
    }
    lines[static_cast<std::size_t>(sy)] = std::move(joined);
    fmt_lines[static_cast<std::size_t>(sy)] = std::move(spans);

    _update_map_lines(sy, ey + 1, 1);

    cy = sy;
    cx = sx;
    _sel_clear();
    modified = true;
    message.clear();
    _finalize_undo_bulk();
}

void Editor::_apply_fmt_to_selection(int toggle_bit) {
    const std::optional<SelectionRange> r = _sel_range();
    if (!r) return;
    const auto [sy, sx, ey, ex] = *r;
    // Copies, as Clang 14 cannot capture structured bindings.
    auto selected = [&, sy = sy, sx = sx, ey = ey, ex = ex](int y) {
        const int a = y == sy ? sx : 0;
        const int b = y == ey ? ex : static_cast<int>(lines[static_cast<std::size_t>(y)].size());
        return std::pair{a, b};
    };

    bool adding = false;
    for (int y = sy; y <= ey && !adding; ++y) {
        const auto [a, b] = selected(y);
        adding = a < b && !has_bit_throughout(fmt_lines[static_cast<std::size_t>(y)], a, b, toggle_bit);
    }

    // Formats do not move text, so the screen map stays as it is.
    _push_undo_bulk();
    for (int y = sy; y <= ey; ++y) {
        const auto [a, b] = selected(y);
        if (a >= b) continue;
        const auto i = static_cast<std::size_t>(y);
        fmt_lines[i] = toggle_spans(fmt_lines[i], static_cast<int>(lines[i].size()), a, b, toggle_bit, adding);
    }
    modified = true;
    _finalize_undo_bulk();
    _sel_clear();
    _show_message(std::u32string(toggle_bit == FMT_BOLD ? U"Bold " : U"Italic ") + (adding ? U"on" : U"off") +
                  U" on selection");
}

}  // namespace quorbel
