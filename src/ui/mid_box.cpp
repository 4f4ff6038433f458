#include "core/color_pairs.hpp"
#include "editor/editor.hpp"
#include "ui/edit_keys.hpp"
#include "ui/screen_text.hpp"
#include "ui/text_field.hpp"

#include <algorithm>

namespace quorbel {

namespace {

constexpr char32_t RULE_CHAR = U'\u2500';

// Division rounded toward minus infinity, so a box on a 1- or 2-row screen starts at row -1.
constexpr int floor_div(int a, int b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }
static_assert(floor_div(-1, 2) == -1 && floor_div(-2, 2) == -1 && floor_div(-3, 2) == -2 && floor_div(21, 2) == 10);

struct BoxGeometry {
    int by, bx, bw;
};

// `margin` is the room around the text: blanks on both sides, plus the answer field for a question.
BoxGeometry centred_box(int rows, int cols, int text_cells, int margin) {
    const long long wanted = static_cast<long long>(text_cells) + margin;
    // Narrower than 4 columns the width formula goes negative: such a box is simply empty.
    const int bw = static_cast<int>(std::max(0LL, std::min(wanted, static_cast<long long>(cols) - 4)));
    return {floor_div(rows - 3, 2), floor_div(cols - bw, 2), bw};
}

// Rule, middle row, rule, drawn in order; a row that would start off the screen ends the drawing,
// as the terminal library refuses it, so a box whose top row is off the screen draws nothing.
void draw_box_rows(Screen& s, const BoxGeometry& g, std::u32string_view middle) {
    const std::u32string rule(static_cast<std::size_t>(g.bw), RULE_CHAR);
    const std::u32string texts[] = {rule, fit_text(middle, g.bw), rule};
    for (int i = 0; i < 3; ++i) {
        if (!put_on_screen(s, g.by + i, g.bx, texts[i], attr_pair(PAIR_INPUT))) return;
    }
}

constexpr char32_t fold_ascii(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

bool allowed_answer(char32_t c, std::u32string_view allowed) {
    return std::any_of(allowed.begin(), allowed.end(), [&](char32_t a) { return fold_ascii(a) == fold_ascii(c); });
}

}  // namespace

std::optional<std::u32string> Editor::_mid_prompt(std::u32string_view prompt_str, std::optional<int> max_chars,
                                                  std::optional<std::u32string_view> allowed_chars,
                                                  EmptyAnswer empty_answer) {
    const BoxGeometry g = centred_box(rows(), cols(), cells_of(prompt_str), 6);
    // Answers are typed in ASCII only, so no character is ever half typed here.
    Utf8Assembler no_typing;
    TextField field(no_typing);
    const auto full = [&] { return max_chars && static_cast<long long>(field.text().size()) >= *max_chars; };

    for (;;) {
        _draw_mid_box(g.by, g.bx, g.bw, prompt_str, field.text(), field.cursor());
        const int key = _read_key();
        if (is_enter_key(key)) {
            if (field.text().empty() && empty_answer == EmptyAnswer::refused) continue;
            return field.text();
        }
        if (key == KEY_ESC) return std::nullopt;
        if (is_backspace_key(key)) {
            field.backspace();
        } else if (is_printable_ascii(key)) {
            const auto ch = static_cast<char32_t>(key);
            if (allowed_chars && !allowed_answer(ch, *allowed_chars)) continue;
            if (full()) continue;
            field.insert(ch);
            if (full()) return field.text();
        }
    }
}

void Editor::_draw_mid_box(int by, int bx, int bw, std::u32string_view prompt_str, std::u32string_view value,
                           std::size_t pos) {
    const int inner = std::max(bw - 2, 0);
    // The answer shows its beginning in whatever room the question leaves; the cursor may stand
    // right of the box, never past the screen's last column.
    const FieldRow row = field_row(cut_text(prompt_str, inner), value, pos, inner, cols() - 1 - (bx + 1));
    draw_box_rows(stdscr, {by, bx, bw}, U" " + row.text + U" ");

    const int x = bx + 1 + row.cursor_cell;
    if (on_screen(stdscr, by + 1, x)) {
        stdscr.put(by + 1, x, row.under, attr_pair(PAIR_INPUT) | ATTR_REVERSE);
        stdscr.move_cursor(by + 1, x);
    }
    stdscr.refresh();
}

void Editor::_mid_notice(std::u32string_view msg) {
    const BoxGeometry g = centred_box(rows(), cols(), cells_of(msg), 4);
    draw_box_rows(stdscr, g, U" " + fit_text(msg, g.bw - 2) + U" ");
    stdscr.refresh();
    _read_key();
}

}  // namespace quorbel
