#include "config/settings.hpp"
#include "config/config_files.hpp"
#include "support/special_files.hpp"
#include "support/temp_dir.hpp"
#include "support/unprivileged.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace quorbel {

void PrintTo(const SettingValue& v, std::ostream* os) {
    if (const bool* b = std::get_if<bool>(&v)) *os << (*b ? "true" : "false");
    else if (const std::int64_t* n = std::get_if<std::int64_t>(&v)) *os << *n;
    else *os << '"' << std::get<std::string>(v) << '"';
}

void PrintTo(const Settings& s, std::ostream* os) {
    *os << "{";
    for (const auto& [k, v] : s) {
        *os << " " << k << "=";
        PrintTo(v, os);
    }
    *os << " }";
}

namespace {

using testing::ScopedHome;
using testing::Special;
using testing::make_special_file;
using testing::special_name;
using testing::TempDir;
using testing::modification_time;
using testing::read_file;
using testing::run_unprivileged;
using testing::write_file;
namespace fs = std::filesystem;
using S = std::string;
using I = std::int64_t;

const std::string DEFAULT_SETTINGS_TEXT =
    "# Quorbel configuration \u2014 ~/.config/quorbel/quorbel.conf\n"
    "# Edit freely and restart Quorbel to apply changes.\n"
    "# Format:  key: value   ('#' and ';' start comment lines)\n"
    "\n"
    "[display]\n"
    "# Cursor shape sent to the terminal on startup.\n"
    "# Options: block (default)  underline  bar\n"
    "cursor_type: block\n"
    "\n"
    "# Whether the cursor blinks (terminal controls the rate).\n"
    "# yes (default)  no\n"
    "cursor_blink: yes\n"
    "\n"
    "\n"
    "[editing]\n"
    "# Typewriter mode: cursor stays at the bottom, text scrolls up.\n"
    "# yes  no (default)\n"
    "typewriter: no\n"
    "\n"
    "\n"
    "[files]\n"
    "# Hide files and directories whose names start with a period.\n"
    "# yes (default)  no\n"
    "hide_dotfiles: yes\n"
    "\n";

std::vector<std::string> entry_names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
}

Settings make(std::initializer_list<std::pair<const char*, SettingValue>> entries) {
    Settings s;
    for (const auto& [k, v] : entries) s.set(k, v);
    return s;
}

class SettingsFile : public ::testing::Test, protected testing::TempHome {
protected:
    std::string conf = dir + "/quorbel.conf";
    std::string legacy = dir + "/config";

    void write_conf(const std::string& text) {
        fs::create_directories(dir);
        write_file(conf, text);
    }
};

// The editor's start: read, add what is missing, write only when something was added.
Settings start_up() {
    Settings cfg = load_config();
    if (add_config_defaults(cfg)) save_config(cfg);
    return cfg;
}

TEST_F(SettingsFile, FirstStartWritesTheDefaultFileAndTheNextRewritesNothing) {
    start_up();
    EXPECT_EQ(read_file(conf), DEFAULT_SETTINGS_TEXT);

    const long long before = modification_time(conf);
    ::usleep(20000);
    const Settings again = start_up();
    EXPECT_EQ(modification_time(conf), before);

    EXPECT_EQ(again, make({{"cursor_type", S("block")},
                           {"cursor_blink", true},
                           {"typewriter", false},
                           {"hide_dotfiles", true}}));
}

TEST_F(SettingsFile, RuntimeSectionHoldsEveryOtherKeyInOrder) {
    save_config(make({{"font_size", I{14}}, {"Cursor_Type", S("bar")}, {"typewriter", S("yes")},
                      {"cursor_blink", false}, {"console_font", S("ter-132n")}}));
    std::string expected = DEFAULT_SETTINGS_TEXT;
    expected.replace(expected.find("cursor_blink: yes"), 17, "cursor_blink: no");
    expected.replace(expected.find("typewriter: no"), 14, "typewriter: yes");
    expected +=
        "\n"
        "[runtime]\n"
        "# Values written automatically by Quorbel \u2014 do not edit by hand.\n"
        "font_size: 14\n"
        "Cursor_Type: bar\n"
        "console_font: ter-132n\n";
    EXPECT_EQ(read_file(conf), expected);
}

TEST(SettingValue, ParsesWordsAndIntegerTexts) {
    const std::pair<const char*, SettingValue> cases[] = {
        {"yes", true},           {"TRUE", true},          {"No", false},
        {"false", false},        {"on", S("on")},         {"off", S("off")},
        {"1", I{1}},             {"0", I{0}},             {"007", I{7}},
        {"+5", I{5}},            {"-12", I{-12}},         {"1_000", I{1000}},
        {"1__0", S("1__0")},     {"_1", S("_1")},         {"1_", S("1_")},
        {"1.5", S("1.5")},       {"0x10", S("0x10")},     {"", S("")},
        {"1a", S("1a")},         {"+", S("+")},           {"-_1", S("-_1")},
        {"\u0661\u0662", I{12}},  // Arabic-Indic digits count with their value
        {"\u00B2", S("\u00B2")},  // a superscript is no decimal digit
        {"-9223372036854775808", I{INT64_MIN}},
        {"9223372036854775808", S("9223372036854775808")},  // beyond 64 bits stays text
        {"Block", S("Block")},
    };
    for (const auto& [raw, expected] : cases) EXPECT_EQ(parse_setting_value(raw), expected) << raw;
}

TEST(SettingValue, FormatsBooleansAsYesNo) {
    EXPECT_EQ(format_setting_value(true), "yes");
    EXPECT_EQ(format_setting_value(false), "no");
    EXPECT_EQ(format_setting_value(I{-3}), "-3");
    EXPECT_EQ(format_setting_value(S("bar")), "bar");
}

TEST_F(SettingsFile, ReadsKeyLinesOfEveryFormIntoOneFlatMapping) {
    write_conf(
        "# comment: not a key\n"
        "   ; indented: comment\n"
        "[display]\n"
        "  [weird: section]\n"
        "font_size: 12\r\n"
        "a = b: c\r"
        "path: /home/ann/x:y\n"
        "eq = 5\n"
        "no separator here\n"
        "color: red # not a comment\n"
        ": empty key\n"
        "empty value:\n"
        "\xff\xfe broken: line\n"
        "font_size = 16\n"
        "\u00A0\u3000spaced\u2003:\tvalue \u0085\n"
        "last: one");
    EXPECT_EQ(load_config(), make({{"font_size", I{16}},
                                   {"a = b", S("c")},
                                   {"path", S("/home/ann/x:y")},
                                   {"eq", I{5}},
                                   {"color", S("red # not a comment")},
                                   {"", S("empty key")},
                                   {"empty value", S("")},
                                   {"spaced", S("value")},
                                   {"last", S("one")}}));
}

TEST_F(SettingsFile, MissingOrUnreadableFileGivesAnEmptyMapping) {
    EXPECT_TRUE(load_config().empty());
    fs::create_directories(conf);  // a directory where the file should be
    EXPECT_TRUE(load_config().empty());
    EXPECT_THROW(save_config(Settings{}), std::runtime_error);
}

TEST(SettingsDirectory, UnusableDirectoryNeverCrashes) {
    TempDir home;
    write_file(home / ".config", "a file where a directory belongs");
    ScopedHome scoped(home.path());
    EXPECT_TRUE(load_config().empty());
    EXPECT_THROW(save_config(Settings{}), std::runtime_error);
    Settings cfg = load_config();
    EXPECT_TRUE(add_config_defaults(cfg));
}

TEST_F(SettingsFile, ReadOnlyDirectoryKeepsTheFileAndNeverCrashes) {
    write_conf("font_size: 20\n");
    ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((home / ".config").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(conf.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    run_unprivileged([] {
        Settings cfg = load_config();
        cfg.set("font_size", I{30});
        bool threw = false;
        try {
            save_config(cfg);
        } catch (const std::runtime_error&) {
            threw = true;
        }
        return threw && load_config() == make({{"font_size", I{20}}});
    });
}

TEST_F(SettingsFile, ConvertsTheOlderJsonFileOnce) {
    fs::create_directories(dir);
    write_file(legacy, R"({"typewriter": true, "font_size": 16, "theme": "dark", "font_size": 18,
                           "ratio": 1.5, "multi": "a\nb: c"})");
    const Settings cfg = load_config();
    EXPECT_FALSE(fs::exists(legacy));
    EXPECT_EQ(cfg, make({{"cursor_type", S("block")},
                         {"cursor_blink", true},
                         {"typewriter", true},
                         {"hide_dotfiles", true},
                         {"font_size", I{18}},
                         {"theme", S("dark")},
                         {"ratio", S("1.5")},
                         {"multi", S("a b: c")}}));
    const std::string text = read_file(conf);
    EXPECT_NE(text.find("typewriter: yes\n"), std::string::npos);
    EXPECT_NE(text.find("font_size: 18\ntheme: dark\nratio: 1.5\nmulti: a b: c\n"), std::string::npos);
}

TEST_F(SettingsFile, OlderFileThatIsNoObjectOrCannotBeReplacedStays) {
    fs::create_directories(dir);
    for (const std::string bad : {"[1, 2]", "{not json", "{\"a\": \"\xff\"}"}) {
        write_file(legacy, bad);
        EXPECT_TRUE(load_config().empty()) << bad;
        EXPECT_TRUE(fs::exists(legacy));
        EXPECT_FALSE(fs::exists(conf));
    }

    // A settings path that leads nowhere writable: the write fails, the older file stays.
    write_file(legacy, R"({"font_size": 16})");
    fs::create_symlink(dir + "/missing/quorbel.conf", conf);
    EXPECT_TRUE(load_config().empty());
    EXPECT_EQ(read_file(legacy), R"({"font_size": 16})");
    fs::remove(conf);
    EXPECT_EQ(load_config(), make({{"cursor_type", S("block")}, {"cursor_blink", true}, {"typewriter", false},
                                   {"hide_dotfiles", true}, {"font_size", I{16}}}));
    EXPECT_FALSE(fs::exists(legacy));
}

TEST_F(SettingsFile, OlderFileIsIgnoredWhileTheSettingsFileExists) {
    write_conf("font_size: 12\n");
    write_file(legacy, R"({"font_size": 16})");
    EXPECT_EQ(load_config(), make({{"font_size", I{12}}}));
    EXPECT_TRUE(fs::exists(legacy));
}

// The start of the editor, which goes on whatever the save does.
Settings start_up_ignoring_failure() {
    Settings cfg = load_config();
    try {
        if (add_config_defaults(cfg)) save_config(cfg);
    } catch (const std::runtime_error&) {
    }
    return cfg;
}

TEST_F(SettingsFile, SpecialFilesAreNeitherReadNorReplaced) {
    fs::create_directories(dir);
    for (const Special kind : {Special::null_device, Special::zero_device, Special::fifo, Special::socket,
                               Special::directory}) {
        for (const bool through_link : {false, true}) {
            SCOPED_TRACE(std::string(special_name(kind)) + (through_link ? " through a link" : ""));
            const std::string special = through_link ? dir + "/elsewhere" : conf;
            make_special_file(special, kind);
            if (through_link) fs::create_symlink("elsewhere", conf);
            struct stat before;
            ASSERT_EQ(::stat(conf.c_str(), &before), 0);

            // A FIFO would block the open and an endless device exhaust memory.
            EXPECT_TRUE(start_up_ignoring_failure() == make({{"cursor_type", S("block")},
                                                             {"cursor_blink", true},
                                                             {"typewriter", S("no")},
                                                             {"hide_dotfiles", true}}));

            struct stat after;
            ASSERT_EQ(::stat(conf.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(fs::is_symlink(conf), through_link);
            fs::remove_all(conf);
            fs::remove_all(dir + "/elsewhere");
        }
    }
}

TEST_F(SettingsFile, AFileThatCannotBeReadIsNeverWrittenOver) {
    const std::string mine = "# my own notes\nfont_size: 20\n";
    write_conf(mine);
    for (const std::string& d : {home.path(), home / ".config", dir}) ASSERT_EQ(::chmod(d.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(conf.c_str(), 0), 0);
    run_unprivileged([] {
        const Settings cfg = start_up_ignoring_failure();
        return cfg.size() == 4 && !cfg.contains("font_size");
    });
    EXPECT_EQ(read_file(conf), mine);
    EXPECT_EQ(entry_names(dir), std::vector<std::string>{"quorbel.conf"});
}

TEST_F(SettingsFile, AFileLargerThanAnyRealOneCountsAsUnreadable) {
    std::string big = "font_size: 20\n";
    big.resize(CONFIG_FILE_MAX_BYTES + 1, '#');
    write_conf(big);
    EXPECT_TRUE(load_config().empty());
    EXPECT_THROW(save_config(Settings{}), std::runtime_error);
    EXPECT_EQ(read_file(conf), big);

    big.resize(CONFIG_FILE_MAX_BYTES);
    write_conf(big);
    EXPECT_EQ(load_config(), make({{"font_size", I{20}}}));
}

TEST_F(SettingsFile, ReadingManyKeysKeepsEveryOneInItsPlace) {
    // Tens of thousands of keys: a look-up per key that searched the mapping would take minutes.
    std::string text;
    for (int i = 0; i < 60000; ++i) text += "key" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    text += "key7: last\n";
    write_conf(text);
    const Settings cfg = load_config();
    ASSERT_EQ(cfg.size(), 60000u);
    int i = 0;
    for (const auto& [key, value] : cfg) {
        ASSERT_EQ(key, "key" + std::to_string(i));
        ASSERT_EQ(value, i == 7 ? SettingValue(S("last")) : SettingValue(I{i}));
        ++i;
    }
}

TEST_F(SettingsFile, OlderFilesNestedTooDeeplyAreBrokenOnes) {
    fs::create_directories(dir);
    const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    write_file(legacy, deep);
    EXPECT_TRUE(load_config().empty());
    EXPECT_EQ(read_file(legacy), deep);
    EXPECT_FALSE(fs::exists(conf));

    // Brackets inside strings do not nest, and a few levels convert as before.
    write_file(legacy, "{\"a\": \"" + std::string(1000, '[') + "\\\"{\", \"b\": [[[1]]]}");
    const Settings cfg = load_config();
    EXPECT_EQ(*cfg.find("a"), SettingValue(std::string(1000, '[') + "\"{"));
    EXPECT_EQ(*cfg.find("b"), SettingValue(S("[[[1]]]")));
    EXPECT_FALSE(fs::exists(legacy));
}

TEST_F(SettingsFile, OlderFileThatIsAFifoIsLeftAlone) {
    fs::create_directories(dir);
    make_special_file(legacy, Special::fifo);
    EXPECT_TRUE(load_config().empty());
    EXPECT_TRUE(fs::is_fifo(legacy));
    EXPECT_FALSE(fs::exists(conf));
}

TEST(SettingTruth, FalseOnlyForFalseZeroAndEmptyText) {
    EXPECT_FALSE(setting_truth(false));
    EXPECT_FALSE(setting_truth(I{0}));
    EXPECT_FALSE(setting_truth(S("")));
    EXPECT_TRUE(setting_truth(S("off")));
    EXPECT_TRUE(setting_truth(I{-1}));
    EXPECT_TRUE(setting_truth(true));
}

TEST(SavedFontSize, NonNumbersCountAsMissingAndSizesAreClamped) {
    EXPECT_EQ(saved_font_size(Settings{}), std::nullopt);
    EXPECT_EQ(saved_font_size(make({{"font_size", S("large")}})), std::nullopt);
    EXPECT_EQ(saved_font_size(make({{"font_size", true}})), std::nullopt);
    EXPECT_EQ(saved_font_size(make({{"font_size", I{100}}})), 72);
    EXPECT_EQ(saved_font_size(make({{"font_size", I{-4}}})), 8);
    EXPECT_EQ(saved_font_size(make({{"font_size", I{16}}})), 16);
}

}  // namespace
}  // namespace quorbel
