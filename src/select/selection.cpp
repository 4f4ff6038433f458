/*
 * Keeps the selection as an anchor, with the cursor as its moving end, and deletes or reformats
 * the text between them. _sel_range puts the two ends in order, and both edits begin with it and
 * do nothing when it gives no range. Each edit then builds a LineBlock for the lines it covers,
 * passes it to _replace_lines, sets the cursor and drops the anchor.
 */
#include "editor/editor.hpp"

#include "document/spans.hpp"
#include "select/span_edits.hpp"

#include <algorithm>

namespace quorbel {

std::optional<SelectionRange> Editor::_sel_range() const {
    if (!sel_anchor_) return std::nullopt;
    // The row is clamped before the column, whose limit is the length of the clamped row's line.
    // With 3 lines, an anchor row of 5 becomes 2. This needs at least one line in the document.
    const int ay = std::clamp(sel_anchor_->first, 0, static_cast<int>(lines().size()) - 1);
    const int ax = std::clamp(sel_anchor_->second, 0, static_cast<int>(lines()[static_cast<std::size_t>(ay)].size()));
    if (ay == cy_ && ax == cx_) return std::nullopt;
    if (std::pair{ay, ax} < std::pair{cy_, cx_}) return SelectionRange{ay, ax, cy_, cx_};
    return SelectionRange{cy_, cx_, ay, ax};
}

void Editor::_sel_start() {
    // An anchor already set stays put, so repeated calls extend one selection.
    if (!sel_anchor_) sel_anchor_ = std::pair{cy_, cx_};
}

void Editor::_sel_clear() { sel_anchor_.reset(); }

void Editor::do_select_all() {
    const int last = static_cast<int>(lines().size()) - 1;
    const int end_col = static_cast<int>(lines().back().size());
    if (sel_anchor_ == std::pair{0, 0} && cy_ == last && cx_ == end_col) {
        _sel_clear();
        _show_message(U"Selection cleared.");
        return;
    }
    sel_anchor_ = std::pair{0, 0};
    _set_cursor(last, end_col);
    preferred_col_.reset();
    _show_message(U"All selected.");
}

void Editor::_delete_selection() {
    const std::optional<SelectionRange> r = _sel_range();
    if (!r) return;
    const auto [sy, sx, ey, ex] = *r;
    const Line& first = lines()[static_cast<std::size_t>(sy)];
    const Line& last = lines()[static_cast<std::size_t>(ey)];
    SpanList spans;
    if (sy == ey) {
        spans = erase_spans(fmt_lines()[static_cast<std::size_t>(sy)], sx, ex);
    } else {
        spans = erase_spans(fmt_lines()[static_cast<std::size_t>(sy)], sx, static_cast<int>(first.size()));
        // What is left of the last line lands behind the sx columns kept from the first, so its
        // spans move right by sx: with sx = 4, [0, 3) becomes [4, 7).
        for (const FormatSpan& s : erase_spans(fmt_lines()[static_cast<std::size_t>(ey)], 0, ex))
            spans.push_back({s.start + sx, s.end + sx, s.fmt});
    }
    LineBlock joined{{sy == ey ? first.replaced(static_cast<std::size_t>(sx), static_cast<std::size_t>(ex - sx), {})
                               : concat(first.slice(0, static_cast<std::size_t>(sx)), last.slice(static_cast<std::size_t>(ex)))},
                     {LineSpans(std::move(spans))},
                     {}};
    // The joined line stands in for line sy and is index 0 of the block, so only that line's page
    // break is carried over.
    if (pagebreak_lines().contains(sy)) joined.breaks.insert(0);
    // A chapter whose header is among the selected lines is unfolded.
    folded_chapters_.erase_range(sy, ey + 1);
    _replace_lines(sy, ey + 1, std::move(joined));
    _set_cursor(sy, sx);
    _sel_clear();
    message_.clear();
}

void Editor::_apply_fmt_to_selection(int toggle_bit) {
    const std::optional<SelectionRange> r = _sel_range();
    if (!r) return;
    const auto [sy, sx, ey, ex] = *r;
    // Copies, as Clang 14 cannot capture structured bindings.
    auto selected = [&, sy = sy, sx = sx, ey = ey, ex = ex](int y) {
        const int a = y == sy ? sx : 0;
        const int b = y == ey ? ex : static_cast<int>(lines()[static_cast<std::size_t>(y)].size());
        return std::pair{a, b};
    };

    // One selected stretch lacking the bit is enough to switch the whole selection on; it goes off
    // only when every non-empty stretch has it throughout.
    bool adding = false;
    for (int y = sy; y <= ey && !adding; ++y) {
        const auto [a, b] = selected(y);
        adding = a < b && !has_bit_throughout(fmt_lines()[static_cast<std::size_t>(y)], a, b, toggle_bit);
    }

    LineBlock b = doc_.block(sy, ey + 1);
    for (int y = sy; y <= ey; ++y) {
        const auto [a, e] = selected(y);
        // A blank line, or a last line selected up to column 0, keeps the spans it has in the
        // block.
        if (a >= e) continue;
        const auto i = static_cast<std::size_t>(y);
        b.spans[i - static_cast<std::size_t>(sy)] = toggle_spans(fmt_lines()[i], static_cast<int>(lines()[i].size()), a, e, toggle_bit, adding);
    }
    _replace_lines(sy, ey + 1, std::move(b));
    _set_cursor(cy_, cx_);
    _sel_clear();
    _show_message(std::u32string(toggle_bit == FMT_BOLD ? U"Bold " : U"Italic ") + (adding ? U"on" : U"off") +
                  U" on selection");
}

}  // namespace quorbel
