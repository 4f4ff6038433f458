// The one-line text field of the prompt line, the question boxes and the file browser's name
// field: its text, the cursor in it, the character still being typed, and how it fits its row.
#pragma once

#include "core/utf8.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace quorbel {

class TextField {
public:
    // `typing` collects the bytes of a character typed as UTF-8; it may outlive the field, so a
    // character begun in one field can end in the next.
    explicit TextField(Utf8Assembler& typing, std::u32string_view text = U"")
        : typing_(typing), text_(text), cursor_(text_.size()) {}

    const std::u32string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }

    // The text replaced whole, the cursor after it.
    void set(std::u32string_view text);
    void cursor_to_end() { cursor_ = text_.size(); }
    void insert(char32_t ch);
    void backspace();
    void delete_forward();

    // The keys every field treats alike: Backspace, Left, Right, Home, End, printable ASCII and
    // the bytes of a UTF-8 character. Returns whether the key was taken; Left and Right at the
    // end they point to are not.
    bool edit(int key);

private:
    Utf8Assembler& typing_;
    std::u32string text_;
    std::size_t cursor_ = 0;
};

// A field's row: `label` then `text`, cut and padded to `width` cells, with the cursor after
// the first `cursor` characters of the text, moved no further right than cell `last_cell`.
struct FieldRow {
    std::u32string text;
    int cursor_cell = 0;
    std::u32string under;  // what the cursor covers, drawn in reverse: a character or a space
};
FieldRow field_row(std::u32string_view label, std::u32string_view text, std::size_t cursor, int width, int last_cell);

}  // namespace quorbel
