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
    if (is_control(ch) || ::wcwidth(static_cast<wchar_t>(ch)) < 0) return REPLACEMENT_CHAR;
    return ch;
}

int cells_of(std::u32string_view text) {
    int n = 0;
    for (char32_t ch : text) n += cell_width(ch);
    return n;
}

std::size_t fitting_prefix(std::u32string_view text, int cells) {
    if (cells <= 0) return 0;
    int used = 0;
    std::size_t k = 0;
    for (; k < text.size(); ++k) {
        used += cell_width(text[k]);
        if (used > cells) break;
    }
    return k;
}

}  // namespace quorbel
