/*
 * Tries the two named keys first, then the function-key table, and falls back to the number
 * itself.
 */
#include "render/key_names.hpp"

#include "core/text.hpp"
#include "editor/editor.hpp"
#include "core/key_codes.hpp"

#include <cstdio>

namespace quorbel {

std::u32string key_name(int token) {
    if (token == KEY_ESC) return U"ESC";
    if (token == KEY_CTRL_SPACE) return U"Ctrl+Space";
    for (std::size_t i = 0; i < FUNCTION_KEY_CODES.size(); ++i)
        if (FUNCTION_KEY_CODES[i] == token) return U"F" + number_text(i + 1);
    char hex[32];
    const long long value = token;
    // Widened to long long above so that negating the lowest int can't overflow; -5 comes out as
    // "key(-0x5)".
    std::snprintf(hex, sizeof hex, "key(%s0x%llx)", value < 0 ? "-" : "", static_cast<unsigned long long>(value < 0 ? -value : value));
    const std::string text(hex);
    return std::u32string(text.begin(), text.end());
}

std::u32string Editor::_key_name(int token) { return key_name(token); }

}  // namespace quorbel
