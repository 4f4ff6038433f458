#include "core/color_pairs.hpp"
#include "core/utf8.hpp"
#include "editor/editor.hpp"
#include "input/key_codes.hpp"
#include "ui/edit_keys.hpp"
#include "ui/screen_text.hpp"
#include "ui/utf8_typing.hpp"

#include <algorithm>

namespace quorbel {

std::optional<std::u32string> Editor::_prompt(std::u32string_view prompt_str, std::u32string_view prefill) {
    stdscr.set_cursor_visible(1);
    std::u32string value(prefill);
    std::size_t pos = value.size();
    // An untouched prefill is cleared whole by the first Backspace.
    bool prefill_kept = !value.empty();

    for (;;) {
        _draw_prompt_bar(prompt_str, value, pos);
        const int key = _read_key();
        if (is_enter_key(key)) return value;
        if (key == 27) return std::nullopt;
        if (is_backspace_key(key)) {
            if (prefill_kept) {
                value.clear();
                pos = 0;
                prefill_kept = false;
            } else if (pos > 0) {
                value.erase(--pos, 1);
            }
        } else if (key == KEY_LEFT) {
            if (pos > 0) {
                prefill_kept = false;
                --pos;
            }
        } else if (key == KEY_RIGHT) {
            if (pos < value.size()) {
                prefill_kept = false;
                ++pos;
            }
        } else if (key == KEY_HOME) {
            prefill_kept = false;
            pos = 0;
        } else if (key == KEY_END) {
            prefill_kept = false;
            pos = value.size();
        } else if (is_printable_ascii(key)) {
            prefill_kept = false;
            value.insert(pos++, 1, static_cast<char32_t>(key));
        } else if (key >= 128 && key <= 255) {
            prefill_kept = false;
            if (const auto ch = assemble_utf8(_prompt_utf8_buf, static_cast<unsigned char>(key))) {
                value.insert(pos++, 1, *ch);
            }
        }
    }
}

void Editor::_draw_prompt_bar(std::u32string_view prompt_str, std::u32string_view value, std::size_t pos) {
    const int y = rows() - 1;
    const int width = cols();
    if (y >= 0 && width > 0) {
        std::u32string text = U" ";
        text += prompt_str;
        text += value;
        const std::u32string row = fit_text(text, width);
        stdscr.put(y, 0, row, attr_pair(PAIR_INPUT));

        // A long label or text pins the cursor cell to the last column; the row never scrolls.
        const std::size_t wanted = prompt_str.size() + 1 + pos;
        const int cx = static_cast<int>(std::min(wanted, static_cast<std::size_t>(width - 1)));
        stdscr.put(y, cx, std::u32string_view(row).substr(static_cast<std::size_t>(cx), 1),
                   attr_pair(PAIR_INPUT) | ATTR_REVERSE);
        stdscr.move_cursor(y, cx);
    }
    stdscr.refresh();
}

}  // namespace quorbel
