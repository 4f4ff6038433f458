/*
 * Builds the key-name table once during static initialisation, from letter arithmetic, four
 * punctuation names and the default labels.
 */
#include "config/shortcuts.hpp"

namespace quorbel {
namespace {

std::map<std::string, int, std::less<>> build_key_name_codes() {
    std::map<std::string, int, std::less<>> names;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // 'A' is 65, so "Ctrl+A" gives 1 and "Ctrl+Z" gives 26.
        names.emplace(std::string("Ctrl+") + letter, letter - 64);
        names.emplace(std::string("Ctrl+Alt+") + letter, ctrl_alt_letter_code(letter));
    }
    names.emplace("Ctrl+]", 29);
    names.emplace("Ctrl+\\", 28);
    names.emplace("Ctrl+Alt+]", KEY_CTRL_ALT_RBRACKET);
    names.emplace("Ctrl+Alt+\\", KEY_CTRL_ALT_BACKSLASH);
    // Labels have spaces instead of plus signs, so "Ctrl O" becomes a second name beside "Ctrl+O",
    // both 15.
    for (const auto& row : DEFAULT_SHORTCUTS) names.emplace(std::string(row.label), row.key);
    return names;
}

}  // namespace

const std::map<std::string, int, std::less<>> KEY_NAME_CODES = build_key_name_codes();

}  // namespace quorbel
