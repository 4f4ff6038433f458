#include "core/color_pairs.hpp"
#include "editor/editor.hpp"
#include "core/key_codes.hpp"
#include "ui/edit_keys.hpp"
#include "ui/text_field.hpp"

namespace quorbel {

std::optional<std::u32string> Editor::_prompt(std::u32string_view prompt_str, std::u32string_view prefill) {
    stdscr.set_cursor_visible(1);
    TextField field(prompt_utf8_buf_, prefill);
    // An untouched prefill is cleared whole by the first Backspace.
    bool prefill_kept = !field.text().empty();

    for (;;) {
        _draw_prompt_bar(prompt_str, field.text(), field.cursor());
        const int key = _read_key();
        if (is_enter_key(key)) return field.text();
        if (key == KEY_ESC) return std::nullopt;
        if (is_backspace_key(key) && prefill_kept) {
            field.set(U"");
            prefill_kept = false;
        } else if (field.edit(key)) {
            prefill_kept = false;
        }
    }
}

void Editor::_draw_prompt_bar(std::u32string_view prompt_str, std::u32string_view value, std::size_t pos) {
    const int y = rows() - 1;
    const int width = cols();
    if (y >= 0 && width > 0) {
        // A long label or text pins the cursor cell to the last column; the row never scrolls.
        const FieldRow row = field_row(U" " + std::u32string(prompt_str), value, pos, width, width - 1);
        stdscr.put(y, 0, row.text, attr_pair(PAIR_INPUT));
        stdscr.put(y, row.cursor_cell, row.under, attr_pair(PAIR_INPUT) | ATTR_REVERSE);
        stdscr.move_cursor(y, row.cursor_cell);
    }
    stdscr.refresh();
}

}  // namespace quorbel
