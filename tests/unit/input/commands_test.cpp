/*
 * Checks the command table against the tables that refer to it by name. Names from the default
 * shortcuts, the letter map and the loaded keys each go through find_command, and the row found
 * must carry the handler for its route, by_letter or by_shortcut. The comparisons run the other
 * way as well, so a handler with no table entry behind it also fails.
 */
#include "config/keys_file.hpp"
#include "config/shortcuts.hpp"
#include "input/commands.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace quorbel {
namespace {

TEST(Commands, TheLettersAreTheCommandModeTableInItsOrder) {
    const std::vector<std::pair<char, std::string_view>> expected = {
        {'?', "about"}, {'t', "typewriter"}, {'q', "exit"}, {'o', "open"}, {'d', "insert_document"},
        {'s', "save"}, {'a', "save_as"}, {'u', "undo"}, {'w', "redo"}, {'l', "delete_line"},
        {'f', "find"}, {'r', "replace"}, {'k', "special_char"}, {'b', "bold"}, {'i', "italic"},
        {'p', "page_break"}, {'e', "select_all"}, {'m', "mark"}, {'c', "copy"}, {'x', "cut"},
        {'v', "paste"}, {'[', "doc_begin"}, {']', "doc_end"}, {'+', "zoom_in"}, {'-', "zoom_out"},
        {'0', "zoom_reset"}, {'h', "toggle_bars"}, {'*', "fold_all_chapters"}, {'#', "fold_chapter"},
    };
    std::vector<std::pair<char, std::string_view>> got;
    // Vectors compare element by element, so moving a row fails as surely as renaming one. A row
    // with letter 0 must have no by_letter handler.
    for (const CommandDef& c : commands())
        if (c.letter != 0) {
            got.emplace_back(c.letter, c.name);
            EXPECT_NE(c.by_letter, nullptr) << c.name;
        } else {
            EXPECT_EQ(c.by_letter, nullptr) << c.name;
        }
    EXPECT_EQ(got, expected);

    const std::map<int, std::string> letters = command_letter_map();
    // 29 characters are listed above and 21 of them are letters, which also answer in upper case:
    // 29 + 21 = 50.
    EXPECT_EQ(letters.size(), 50u);
    EXPECT_EQ(letters.at('S'), "save");
    EXPECT_EQ(letters.at('T'), "typewriter");
    EXPECT_FALSE(letters.contains('='));
}

// A misspelt name anywhere would be a key that silently does nothing.
TEST(Commands, EveryNameOfEveryTableReachesACommand) {
    std::set<std::string_view> bindable;
    for (const ShortcutDef& row : DEFAULT_SHORTCUTS) {
        const CommandDef* c = find_command(row.action);
        ASSERT_NE(c, nullptr) << row.action;
        EXPECT_NE(c->by_shortcut, nullptr) << row.action;
        bindable.insert(row.action);
    }
    for (const CommandDef& c : commands()) {
        // Tested as an equality, so a shortcut handler that no default row can bind fails too.
        EXPECT_EQ(c.by_shortcut != nullptr, bindable.contains(c.name)) << c.name;
        EXPECT_TRUE(c.by_letter != nullptr || c.by_shortcut != nullptr) << c.name;
        // Compares addresses: of two rows sharing a name, the lookup can return only one, and the
        // other fails here.
        EXPECT_EQ(find_command(c.name), &c) << "twice: " << c.name;
    }
    for (const auto& [key, name] : command_letter_map()) {
        const CommandDef* c = find_command(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_NE(c->by_letter, nullptr) << name;
    }
    for (const auto& [name, code] : load_keys()) {
        // These two entries of the key map hold the special keys and name no command.
        if (name == "_help_key" || name == "_action_key") continue;
        const CommandDef* c = find_command(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_NE(c->by_shortcut, nullptr) << name;
    }
    EXPECT_EQ(find_command("Save"), nullptr);
}

TEST(Commands, OnlyTheseShortcutsRedrawAtOnce) {
    std::set<std::string_view> redrawn;
    for (const CommandDef& c : commands())
        if (c.redraw_after_shortcut) redrawn.insert(c.name);
    EXPECT_EQ(redrawn, (std::set<std::string_view>{"cut", "paste", "bold", "italic", "page_break", "select_all"}));
}

}  // namespace
}  // namespace quorbel
