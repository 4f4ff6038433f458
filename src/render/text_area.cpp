#include "config/constants.hpp"
#include "core/color_pairs.hpp"
#include "editor/editor.hpp"
#include "layout/bars.hpp"
#include "layout/wrap.hpp"
#include "ui/screen_text.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace quorbel {
namespace {

constexpr std::u32string_view PAGE_BREAK_LABEL = U"Page Break ──";
constexpr std::u32string_view END_LABEL = U"End ──";
constexpr char32_t RULE = U'─';

// A rule across the text width with the label at its right end; on narrow screens the label
// is cut from the right.
std::u32string marker_text(int width, std::u32string_view label) {
    if (width <= 0) return {};
    const int rule = std::max(0, width - static_cast<int>(label.size()) - 1);
    std::u32string s(static_cast<std::size_t>(rule), RULE);
    s += U' ';
    s += label;
    s.resize(std::min(s.size(), static_cast<std::size_t>(width)));
    return s;
}

// A span clipped to one row, in the row's own columns.
struct RowSpan {
    int a, b, fmt;
};

}  // namespace

void Editor::_draw_text() {
    const ScreenRows& sm = _build_screen_map();
    const int n = static_cast<int>(sm.size());
    const int top = title_bar_shown(bar_state_) ? 1 : 0;
    const int limit = edit_rows();
    const int right = cols() - TEXT_MARGIN;  // first column text never reaches
    const Attr marker_attr = attr_pair(PAIR_MARKER) | ATTR_DIM;

    const auto has_separator = [&](int idx) { return _count_separators(sm, idx, idx + 1) > 0; };
    const auto draw_marker = [&](int y, std::u32string_view label) {
        const std::u32string text = marker_text(cols() - 2 * TEXT_MARGIN, label);
        if (!text.empty()) put_on_screen(stdscr, top + y, TEXT_MARGIN, text, marker_attr);
    };

    const std::optional<SelectionRange> sel = _sel_range();
    std::vector<RowSpan> row_spans;
    const auto draw_row = [&](int y, const ScreenRow& r) {
        const RowText shown = map_.row_text(lines(), r);
        const std::u32string_view text = shown.view();
        const int len = static_cast<int>(text.size());
        const auto ly = static_cast<std::size_t>(r.line_index);

        row_spans.clear();
        if (ly < fmt_lines().size())
            for (const FormatSpan& s : fmt_lines()[ly].get()) {
                const int a = std::max(s.start, r.offset) - r.offset;
                const int b = std::min(s.end, r.offset + len) - r.offset;
                if (b > a) row_spans.push_back({a, b, s.fmt});
            }

        // The selection in row columns; cells past the line's end are never drawn, so an empty
        // line inside the selection shows nothing reversed.
        int sel_start = 0;
        int sel_end = 0;
        if (sel && r.line_index >= sel->start_line && r.line_index <= sel->end_line) {
            const int line_len = ly < lines().size() ? static_cast<int>(lines()[ly].size()) : 0;
            sel_start = (r.line_index == sel->start_line ? sel->start_col : 0) - r.offset;
            sel_end = (r.line_index == sel->end_line ? sel->end_col : line_len) - r.offset;
        }

        const bool continuation = r.offset > 0 && ly < lines().size() && is_list_item(lines()[ly]);
        int x = TEXT_MARGIN + (continuation ? LIST_INDENT : 0);
        int i = 0;
        while (i < len && x < right) {
            int fmt = 0;
            int j = len;
            for (const RowSpan& s : row_spans) {
                if (s.a <= i && i < s.b) {
                    fmt |= s.fmt;
                    j = std::min(j, s.b);
                } else if (s.a > i) {
                    j = std::min(j, s.a);
                }
            }
            const bool selected = sel_start <= i && i < sel_end;
            if (selected) j = std::min(j, sel_end);
            else if (sel_start > i) j = std::min(j, sel_start);
            // Combining marks stay in the run of the character they sit on, which is the cell
            // they show in: a run that began with one would leave curses to attach it by itself.
            while (j < len && cell_width(text[static_cast<std::size_t>(j)]) == 0) ++j;

            // A run is cut where the row's cells end; a wide character that would stand across
            // the edge is left out with the rest.
            const std::u32string_view rest = text.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(j - i));
            const CellFit fit = fit_in_cells(rest, right - x);
            Attr attr = ATTR_NORMAL;
            if (fmt & FMT_BOLD) attr |= ATTR_BOLD;
            if (fmt & FMT_ITALIC) attr |= ATTR_ITALIC;
            if (selected) attr |= ATTR_REVERSE;
            if (fit.length > 0) put_on_screen(stdscr, top + y, x, rest.substr(0, fit.length), attr);
            if (fit.length < rest.size()) break;
            x += fit.cells;
            i = j;
        }
    };

    int y = 0;
    int idx = scroll_y_;
    // Typewriter mode holds the cursor's row on text row T: rows move down by the blank lead, or
    // rows above are left out while the lead is negative.
    bool hide_first_separator = false;
    if (typewriter_) {
        const int c = _logical_to_screen_row(cy_, cx_, sm);
        int lead = std::max(0, limit - 2) - (c - scroll_y_) - _count_separators(sm, scroll_y_, c + 1);
        while (lead < 0 && idx >= 0 && idx < n) {
            // Leaving out stops on a row whose own separator closes the gap: that separator is
            // left out with the rows above it, so the cursor's row still lands on T.
            if (has_separator(idx) && ++lead == 0) {
                hide_first_separator = true;
                break;
            }
            ++lead;
            ++idx;
        }
        y = std::max(0, lead);
    }

    for (bool first = true; y < limit; ++y, ++idx, first = false) {
        if (idx >= 0 && idx < n) {
            if (has_separator(idx) && !(first && hide_first_separator)) {
                draw_marker(y, PAGE_BREAK_LABEL);
                if (++y >= limit) break;
            }
            draw_row(y, sm[static_cast<std::size_t>(idx)]);
        } else if (idx == n) {
            draw_marker(y, END_LABEL);
        }
    }
}

}  // namespace quorbel
