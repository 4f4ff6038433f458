// Display cells: how many terminal columns a character takes when the curses library draws it
// (wcwidth under the UTF-8 locale). Placement on the screen counts cells; offsets count code points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace quorbel {

namespace detail {
int wide_cell_width(char32_t ch);
}

// What the screen draws for a character: itself, a blank for a tab, or U+FFFD for one without a
// printable form (other control characters, and those the C library cannot measure). A tab and
// U+FFFD take one cell.
char32_t drawn_char(char32_t ch);

// 2 for a wide character, 0 for a combining mark, 1 otherwise.
inline int cell_width(char32_t ch) { return ch >= 0x20 && ch < 0x7F ? 1 : detail::wide_cell_width(ch); }

namespace detail {

// Whether every element is below 0x80, eight bytes a load and no early exit: wrapping tests
// every line it meets, and a long line is then tested at about the speed of reading it.
template <class C>
bool all_ascii(std::basic_string_view<C> text) {
    static_assert(sizeof(C) == 1 || sizeof(C) == 2 || sizeof(C) == 4);
    // The bits from 0x80 up of every element in a load.
    constexpr std::uint64_t HIGH = sizeof(C) == 1   ? 0x8080808080808080u
                                   : sizeof(C) == 2 ? 0xFF80FF80FF80FF80u
                                                    : 0xFFFFFF80FFFFFF80u;
    constexpr std::size_t PER_LOAD = sizeof(std::uint64_t) / sizeof(C);
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + PER_LOAD <= text.size(); i += PER_LOAD) {
        std::uint64_t load;
        std::memcpy(&load, text.data() + i, sizeof load);
        bits |= load;
    }
    for (; i < text.size(); ++i) bits |= static_cast<std::make_unsigned_t<C>>(text[i]);
    return (bits & HIGH) == 0;
}

}  // namespace detail

// Whether every character is ASCII, so that each takes one cell with no lookup (a control
// character is drawn as one replacement cell).
inline bool all_ascii(std::u32string_view text) { return detail::all_ascii(text); }
// The same for bytes: whether every one is below 0x80.
inline bool all_ascii(std::string_view bytes) { return detail::all_ascii(bytes); }

int cells_of(std::u32string_view text);
// The same for code points below U+10000, two bytes each, as a line stores them.
int cells_of(std::u16string_view text);
// The same for bytes that are code points below U+0100, as a line stores them one a byte.
int cells_of_latin1(std::string_view codes);
// The cells of a piece of a line in the width it is stored in, ASCII counted without a lookup.
inline std::size_t cells_of_piece(std::u32string_view piece) {
    return all_ascii(piece) ? piece.size() : static_cast<std::size_t>(cells_of(piece));
}
inline std::size_t cells_of_piece(std::u16string_view piece) {
    return detail::all_ascii(piece) ? piece.size() : static_cast<std::size_t>(cells_of(piece));
}
inline std::size_t cells_of_piece(std::string_view piece) {
    return all_ascii(piece) ? piece.size() : static_cast<std::size_t>(cells_of_latin1(piece));
}

// The longest start of `text` that fits in a number of cells: its length in code points and the
// cells it takes. Combining marks after the last character that fits go with it; nothing fits
// in no cells.
struct CellFit {
    std::size_t length = 0;
    int cells = 0;
};
CellFit fit_in_cells(std::u32string_view text, int cells);

inline std::size_t fitting_prefix(std::u32string_view text, int cells) { return fit_in_cells(text, cells).length; }

// The part of `text` that fits in `width` cells, without padding: a wide character that would
// stand across the end is left out.
inline std::u32string_view cut_text(std::u32string_view text, int width) {
    return text.substr(0, fitting_prefix(text, width));
}

// `text` cut to `width` cells and padded with spaces to exactly `width` (none when width <= 0).
inline std::u32string fit_text(std::u32string_view text, int width) {
    if (width <= 0) return {};
    const CellFit fit = fit_in_cells(text, width);
    std::u32string out;
    out.reserve(fit.length + static_cast<std::size_t>(width - fit.cells));
    out.append(text.substr(0, fit.length));
    out.append(static_cast<std::size_t>(width - fit.cells), U' ');
    return out;
}

}  // namespace quorbel
