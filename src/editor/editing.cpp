#include "editor/editor.hpp"
#include "editor/line_sets.hpp"

namespace quorbel {

namespace {

constexpr char32_t FOLDED_REFUSAL[] = U"Chapter is folded \u2014 press ESC # to unfold before editing.";
constexpr char32_t PAGE_BREAK_ADDED[] = U"Page break added (ODT only)";

int length(const Line& line) { return static_cast<int>(line.size()); }

bool starts_list_item(const std::u32string& line) { return line == U"-" || line.starts_with(U"- "); }

}  // namespace

void Editor::insert_char(char32_t ch) {
    _push_undo(cy, cy + 1);
    std::u32string text = lines[cy];
    text.insert(text.begin() + cx, ch);
    lines[cy] = std::move(text);
    _fmt_insert_char(cy, cx, _cur_fmt);
    ++cx;
    modified = true;
    message.clear();
    _update_map_lines(cy, cy + 1, 1);
    _finalize_undo(cy + 1);
}

// Cuts line k at column col; the second half, spans and all, becomes line k + 1.
void Editor::_split_line(int k, int col) {
    const Line old = lines[k];
    lines[k] = old->substr(0, static_cast<std::size_t>(col));
    lines.insert(lines.begin() + k + 1, Line(old->substr(static_cast<std::size_t>(col))));
    auto [left, right] = _fmt_split_line(k, col);
    fmt_lines[k] = std::move(left);
    fmt_lines.insert(fmt_lines.begin() + k + 1, std::move(right));
    renumber_for_inserted_line(pagebreak_lines, k);
    renumber_for_inserted_line(_folded_chapters, k);
}

// Appends line k + 1 to line k and removes it.
void Editor::_join_with_next(int k) {
    const int offset = length(lines[k]);
    _fmt_join_lines(k, offset);
    fmt_lines.erase(fmt_lines.begin() + k + 1);
    lines[k] = lines[k].get() + lines[k + 1].get();
    lines.erase(lines.begin() + k + 1);
    renumber_for_removed_line(pagebreak_lines, k + 1);
    renumber_for_removed_line(_folded_chapters, k + 1);
}

void Editor::insert_newline() {
    _push_undo(cy, cy + 1);
    const int k = cy;
    _split_line(k, cx);
    cy = k + 1;
    cx = 0;
    modified = true;
    message.clear();
    if (starts_list_item(lines[k])) {
        lines[cy] = U"- " + lines[cy].get();
        for (int i = 0; i < 2; ++i) {
            _fmt_insert_char(cy, cx, 0);
            ++cx;
        }
    }
    _update_map_lines(k, k + 1, 2);
    _finalize_undo(cy + 1);
}

void Editor::insert_pagebreak() {
    _push_undo_bulk();
    const int k = cy;
    if (cx == 0 && cy > 0) {
        pagebreak_lines.insert(k);
        _show_message(PAGE_BREAK_ADDED);
        modified = true;
        if (k == static_cast<int>(lines.size()) - 1) {
            lines.emplace_back();
            fmt_lines.emplace_back();
            cy = k + 1;
            cx = 0;
            _update_map_lines(cy, cy, 1);
        } else {
            cy = k + 1;
        }
        _update_map_lines(k, k + 1, 1);
    } else {
        _split_line(k, cx);
        cy = k + 1;
        cx = 0;
        pagebreak_lines.insert(cy);
        _show_message(PAGE_BREAK_ADDED);
        modified = true;
        _update_map_lines(k, k + 1, 2);
    }
    _finalize_undo_bulk();
}

void Editor::backspace() {
    if (cx > 0) {
        _push_undo(cy, cy + 1);
        const std::u32string& t = lines[cy];
        if (cx == 2 && t == U"- ") {
            lines[cy] = Line();
            _fmt_delete_char(cy, 1);
            _fmt_delete_char(cy, 0);
            cx = 0;
        } else {
            std::u32string text = t;
            text.erase(static_cast<std::size_t>(cx - 1), 1);
            lines[cy] = std::move(text);
            _fmt_delete_char(cy, cx - 1);
            --cx;
        }
        modified = true;
        message.clear();
        _update_map_lines(cy, cy + 1, 1);
        _finalize_undo(cy + 1);
    } else if (cy > 0) {
        _push_undo(cy - 1, cy + 1);
        cx = length(lines[cy - 1]);
        _join_with_next(cy - 1);
        --cy;
        modified = true;
        message.clear();
        _update_map_lines(cy, cy + 2, 1);
        _finalize_undo(cy + 1);
    }
}

void Editor::delete_char() {
    if (cx < length(lines[cy])) {
        _push_undo(cy, cy + 1);
        std::u32string text = lines[cy];
        text.erase(static_cast<std::size_t>(cx), 1);
        lines[cy] = std::move(text);
        _fmt_delete_char(cy, cx);
        modified = true;
        message.clear();
        _update_map_lines(cy, cy + 1, 1);
        _finalize_undo(cy + 1);
    } else if (cy < static_cast<int>(lines.size()) - 1) {
        if (_folded_chapters.contains(cy + 1)) {
            _show_message(FOLDED_REFUSAL);
            return;
        }
        _push_undo(cy, cy + 2);
        _join_with_next(cy);
        modified = true;
        message.clear();
        _update_map_lines(cy, cy + 2, 1);
        _finalize_undo(cy + 1);
    }
}

void Editor::delete_line() {
    if (_cursor_on_folded_chapter()) {
        _show_message(FOLDED_REFUSAL);
        return;
    }
    _push_undo_bulk();
    if (lines.size() == 1) {
        lines[0] = Line();
        fmt_lines[0] = LineSpans();
        pagebreak_lines.erase(0);
        cx = 0;
        modified = true;
        message.clear();
        _update_map_lines(0, 1, 1);
    } else {
        const int k = cy;
        lines.erase(lines.begin() + k);
        fmt_lines.erase(fmt_lines.begin() + k);
        renumber_for_removed_line(pagebreak_lines, k);
        renumber_for_removed_line(_folded_chapters, k);
        if (cy >= static_cast<int>(lines.size())) cy = static_cast<int>(lines.size()) - 1;
        cx = 0;
        modified = true;
        message.clear();
        _update_map_lines(k, k + 1, 0);
    }
    _finalize_undo_bulk();
}

}  // namespace quorbel
