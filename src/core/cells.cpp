#include "core/cells.hpp"

#include "core/utf8.hpp"

#include <cwchar>

namespace quorbel {

namespace {

bool is_control(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

}  // namespace

int detail::wide_cell_width(char32_t ch) {
    if (is_control(ch)) return 1;
    const int w = ::wcwidth(static_cast<wchar_t>(ch));
    return w < 0 ? 1 : w;
}

char32_t drawn_char(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return ch;
    // Files from other programs are full of tabs; shown as damage, they would alarm the writer.
    if (ch == U'\t') return U' ';
    if (is_control(ch) || ::wcwidth(static_cast<wchar_t>(ch)) < 0) return REPLACEMENT_CHAR;
    return ch;
}

int cells_of(std::u32string_view text) {
    int n = 0;
    for (char32_t ch : text) n += cell_width(ch);
    return n;
}

int cells_of(std::u16string_view text) {
    int n = 0;
    for (char16_t ch : text) n += cell_width(ch);
    return n;
}

int cells_of_latin1(std::string_view codes) {
    int n = 0;
    for (const char c : codes) {
        const auto b = static_cast<unsigned char>(c);
        n += b < 0x80 ? 1 : cell_width(b);  // every ASCII byte, control or not, takes one cell
    }
    return n;
}

CellFit fit_in_cells(std::u32string_view text, int cells) {
    CellFit fit;
    if (cells <= 0) return fit;
    for (char32_t ch : text) {
        const int w = cell_width(ch);
        if (fit.cells + w > cells) break;
        fit.cells += w;
        ++fit.length;
    }
    return fit;
}

}  // namespace quorbel
