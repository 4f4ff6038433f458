/*
 * Pins the key tables to literal codes and checks that they agree with each other. The escape
 * table turns byte sequences into codes, KEY_NAME_CODES turns the names of a keys file into codes,
 * and DEFAULT_SHORTCUTS ties actions to both, so a code that drifts in one table would leave a
 * binding that no key press reaches. The last test covers the configuration paths, which are
 * worked out from HOME at each call.
 */
#include "config/constants.hpp"
#include "config/shortcuts.hpp"
#include "editor/editor.hpp"
#include "input/escape_table.hpp"
#include "core/key_codes.hpp"
#include "render/key_names.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace quorbel {
namespace {

TEST(EscapeTable, HoldsEveryBuiltInSpellingAndNoKeyIsAPrefixOfAnother) {
    const EscMap map = build_esc_map();
    // 80 literal, 42 function-key and 19 x 5 Ctrl+Alt letter spellings.
    EXPECT_EQ(map.size(), 217u);
    EXPECT_EQ(FUNCTION_KEY_SEQUENCES.size(), 42u);
    for (const auto& [a, code_a] : map) {
        // An empty spelling would be a prefix of every other one.
        EXPECT_FALSE(a.empty());
        for (const auto& [b, code_b] : map)
            if (a != b) {
                // rfind with position 0 can match only at the start, so this is a starts-with
                // test. Were one spelling a prefix of another, the bytes read so far could be both
                // a finished key and the beginning of a longer one.
                EXPECT_NE(b.rfind(a, 0), 0u) << "prefix: " << a << " of " << b;
            }
    }
}

TEST(EscapeTable, SpellingsGiveTheirCodes) {
    const EscMap map = build_esc_map();
    // Spellings are stored without their leading ESC. Function keys run on from F1 at 65568, so
    // F10 is 65577 and F19 65586. The Ctrl+Alt letters without codes of their own are 65792 plus
    // their place in the alphabet: Q is the 17th, hence 65809.
    const std::pair<std::string, int> cases[] = {
        {"\x13", KEY_CTRL_ALT_S}, {"[83;7u", 65539}, {"[27;7;115~", 65539},
        {"[1;5D", KEY_CTRL_LEFT}, {"Od", 65547}, {"[27;5;68~", 65547},
        {"[68;6u", KEY_CTRL_SHIFT_LEFT}, {"[100;6u", 65551},
        {"[A", KEY_UP}, {"OA", KEY_UP}, {"[4~", KEY_END}, {"[3~", KEY_DC},
        {"OP", 65568}, {"[21~", 65577}, {"[57362u", 65586},
        // Ctrl+Alt with the other letters: A is 65793, Q (control byte 0x11) 65809.
        {"\x01", 65793}, {"[97;7u", 65793}, {"[65;7u", 65793}, {"[27;7;97~", 65793}, {"[27;7;65~", 65793},
        {"\x11", 65809}, {"\x1a", KEY_CTRL_ALT_Z}, {"\x0d", CTRL_ALT_KEY_BASE + 13},
    };
    for (const auto& [seq, code] : cases) {
        auto it = map.find(seq);
        ASSERT_NE(it, map.end()) << seq;
        EXPECT_EQ(it->second, code) << seq;
    }
    for (const char* absent : {"[57363u", "[16~", "[2~", "[1;5A", "[1;5B", "\x1b"}) EXPECT_EQ(map.count(absent), 0u) << absent;
}

TEST(Shortcuts, DefaultTableIsDistinctInNamesLabelsAndKeys) {
    // ASSERT rather than EXPECT, because front and back are undefined on an empty table.
    ASSERT_EQ(DEFAULT_SHORTCUTS.size(), 26u);
    EXPECT_EQ(DEFAULT_SHORTCUTS.front().action, "open");
    EXPECT_EQ(DEFAULT_SHORTCUTS.back().action, "mark");
    // Sets drop duplicates, so a size equal to the row count proves that no value occurs twice.
    std::set<std::string_view> actions, labels;
    std::set<int> keys;
    for (const auto& row : DEFAULT_SHORTCUTS) {
        actions.insert(row.action);
        labels.insert(row.label);
        keys.insert(row.key);
        // A keys file written with the labels reads back to the defaults.
        EXPECT_EQ(KEY_NAME_CODES.at(std::string(row.label)), row.key) << row.label;
    }
    EXPECT_EQ(actions.size(), 26u);
    EXPECT_EQ(labels.size(), 26u);
    EXPECT_EQ(keys.size(), 26u);
}

TEST(Shortcuts, KeyNamesGiveTheCodesTheirKeysProduce) {
    EXPECT_EQ(KEY_NAME_CODES.size(), 82u);
    const std::pair<std::string, int> cases[] = {
        {"Ctrl+A", 1}, {"Ctrl+Z", 26}, {"Ctrl+]", 29}, {"Ctrl+\\", 28},
        {"Ctrl A", 1}, {"Ctrl I", 9}, {"Ctrl \\", 28}, {"Ctrl Alt S", 65539}, {"Ctrl Alt \\", 65559},
        {"Ctrl+Alt+]", 65558}, {"Ctrl Alt ]", 65558},
        {"Ctrl+Alt+A", 65793}, {"Ctrl+Alt+Y", 65817},
        // The seven letters with codes of their own give those codes.
        {"Ctrl+Alt+S", 65539}, {"Ctrl+Alt+F", 65540}, {"Ctrl+Alt+Z", 65541}, {"Ctrl+Alt+B", 65543},
        {"Ctrl+Alt+E", 65544}, {"Ctrl+Alt+H", 65545}, {"Ctrl+Alt+O", 65546},
    };
    for (const auto& [name, code] : cases) {
        auto it = KEY_NAME_CODES.find(name);
        ASSERT_NE(it, KEY_NAME_CODES.end()) << name;
        EXPECT_EQ(it->second, code) << name;
    }
    // Lookup is exact: other letter case or added spaces make a different, unknown name.
    for (const char* absent : {"ctrl+b", "CTRL+B", "Ctrl + B", "Ctrl+Space", "ESC", "F1", "Ctrl+Alt+a"})
        EXPECT_EQ(KEY_NAME_CODES.count(absent), 0u) << absent;

    // Every Ctrl+Alt name is reachable: its code is one the escape table yields.
    const EscMap map = build_esc_map();
    // A name whose code no sequence yields could be bound in the keys file but never pressed.
    std::set<int> produced;
    for (const auto& [seq, code] : map) produced.insert(code);
    for (char l = 'A'; l <= 'Z'; ++l) EXPECT_TRUE(produced.count(KEY_NAME_CODES.at(std::string("Ctrl+Alt+") + l))) << l;
}

TEST(KeyNames, NamesSpecialKeysAndShowOthersInHex) {
    // 65567 lies just below F1 and 65586 is F19, so both ends of the named range are covered. A
    // negative code keeps its sign in front of the hex digits.
    const std::pair<int, std::u32string> cases[] = {
        {27, U"ESC"}, {KEY_CTRL_SPACE, U"Ctrl+Space"}, {65568, U"F1"}, {FUNCTION_KEY_CODES[9], U"F10"},
        {65586, U"F19"}, {65567, U"key(0x1001f)"}, {KEY_CTRL_LEFT, U"key(0x1000b)"}, {8, U"key(0x8)"},
        {127, U"key(0x7f)"}, {255, U"key(0xff)"}, {0, U"key(0x0)"}, {32, U"key(0x20)"}, {-1, U"key(-0x1)"},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(key_name(code), name) << code;
}

TEST(ConfigPaths, FollowHomeAtTheTimeOfUse) {
    const char* old = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate the pointer from getenv. Afterwards old
    // serves only to tell whether HOME was set.
    const std::string saved = old ? old : "";
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ann", "/home/ann/.config/quorbel"},
        {"/home/ann/", "/home/ann/.config/quorbel"},
        {"/home/ann//", "/home/ann/.config/quorbel"},
        {"", "/.config/quorbel"},
        {"/", "/.config/quorbel"},
    };
    for (const auto& [home, dir] : cases) {
        setenv("HOME", home, 1);
        EXPECT_EQ(CONFIG_DIR(), dir) << home;
    }
    setenv("HOME", "/home/ann", 1);
    EXPECT_EQ(SETTINGS_PATH(), "/home/ann/.config/quorbel/quorbel.conf");
    EXPECT_EQ(LEGACY_SETTINGS_PATH(), "/home/ann/.config/quorbel/config");
    EXPECT_EQ(KEYS_PATH(), "/home/ann/.config/quorbel/keys.conf");
    EXPECT_EQ(LEGACY_KEYS_PATH(), "/home/ann/.config/quorbel/keys.toml");
    // A tilde that is not at the start is left as it is.
    EXPECT_EQ(expand_home("/abs/~x"), "/abs/~x");
    // The environment belongs to the whole process, so HOME must go back for later tests. An unset
    // HOME is removed again, not left empty.
    if (old) setenv("HOME", saved.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
}  // namespace quorbel
