/*
 * Edits a one-line text at a cursor and works out how it appears in its row. Keys go through edit,
 * which moves the cursor or calls insert and backspace; the cursor stays between 0 and the length
 * of the text. field_row then turns label, text and cursor into a padded row, the cursor's cell
 * and what lies under it.
 */
#include "ui/text_field.hpp"

#include "core/cells.hpp"
#include "core/key_codes.hpp"
#include "ui/edit_keys.hpp"

#include <algorithm>

namespace quorbel {

void TextField::set(std::u32string_view text) {
    text_ = text;
    cursor_ = text_.size();
}

void TextField::insert(char32_t ch) { text_.insert(cursor_++, 1, ch); }

void TextField::backspace() {
    if (cursor_ > 0) text_.erase(--cursor_, 1);
}

void TextField::delete_forward() {
    if (cursor_ < text_.size()) text_.erase(cursor_, 1);
}

bool TextField::edit(int key) {
    if (is_backspace_key(key)) {
        // Counts as taken even at the start of the text, where nothing is erased.
        backspace();
    } else if (key == KEY_LEFT) {
        if (cursor_ == 0) return false;
        --cursor_;
    } else if (key == KEY_RIGHT) {
        if (cursor_ == text_.size()) return false;
        ++cursor_;
    } else if (key == KEY_HOME) {
        cursor_ = 0;
    } else if (key == KEY_END) {
        cursor_ = text_.size();
    } else if (is_printable_ascii(key)) {
        insert(static_cast<char32_t>(key));
    } else if (key >= 128 && key <= 255) {
        // A byte that does not yet complete a character is taken too, with the text unchanged.
        if (const auto ch = typing_.add(static_cast<unsigned char>(key))) insert(*ch);
    } else {
        return false;
    }
    return true;
}

FieldRow field_row(std::u32string_view label, std::u32string_view text, std::size_t cursor, int width, int last_cell) {
    std::u32string whole(label);
    whole += text;
    FieldRow row{fit_text(whole, width), 0, U" "};
    const int wanted = cells_of(label) + cells_of(text.substr(0, std::min(cursor, text.size())));
    const int cell = std::min(wanted, last_cell);
    row.cursor_cell = cell;
    // The character that covers the cell, with the combining marks that belong to it; the cursor
    // stands on its first cell.
    int x = 0;
    for (std::size_t i = 0; i < row.text.size(); ++i) {
        const int w = cell_width(row.text[i]);
        // A wide character on cells 4 and 5 also matches cell 5, which moves the cursor back to 4.
        // Without a match the cursor covers a space.
        if (w > 0 && cell < x + w) {
            std::size_t end = i + 1;
            while (end < row.text.size() && cell_width(row.text[end]) == 0) ++end;
            row.under = row.text.substr(i, end - i);
            row.cursor_cell = x;
            break;
        }
        x += w;
    }
    return row;
}

}  // namespace quorbel
