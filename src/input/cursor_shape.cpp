#include "input/cursor_shape.hpp"

#include "core/text.hpp"
#include "core/utf8.hpp"

#include <string_view>

namespace quorbel {
namespace {

// Cursor type to the DECSCUSR parameters for a blinking and a steady cursor.
struct CursorShape {
    std::u32string_view type;
    int blinking, steady;
};
constexpr CursorShape CURSOR_SHAPES[] = {{U"block", 1, 2}, {U"underline", 3, 4}, {U"bar", 5, 6}};

// The cursor type in lower case; a missing one is a block, one that is no text matches nothing.
std::u32string cursor_type(const Settings& cfg) {
    const SettingValue* v = cfg.find("cursor_type");
    if (v == nullptr) return U"block";
    const auto* text = std::get_if<std::string>(v);
    if (text == nullptr) return U"";
    return lower_case(utf8_decode(*text));
}

bool cursor_blinks(const Settings& cfg) {
    const SettingValue* blink = cfg.find("cursor_blink");
    return blink == nullptr || setting_truth(*blink);
}

}  // namespace

int cursor_decscusr(const Settings& cfg) {
    const std::u32string type = cursor_type(cfg);
    const CursorShape* shape = &CURSOR_SHAPES[0];
    for (const CursorShape& s : CURSOR_SHAPES)
        if (s.type == type) shape = &s;
    return cursor_blinks(cfg) ? shape->blinking : shape->steady;
}

int console_cursor_value(const Settings& cfg) {
    const std::u32string type = cursor_type(cfg);
    const int base = (type == U"underline" || type == U"bar") ? 2 : 6;
    return cursor_blinks(cfg) ? base : base + 16;
}

std::string cursor_shape_request(bool on_console, int value) {
    return on_console ? "\x1b[?" + std::to_string(value) + "c" : "\x1b[" + std::to_string(value) + " q";
}

}  // namespace quorbel
