/*
 * Checks the whole life of the keys file: written with defaults on first start, read with
 * warnings, converted from the older keys.toml, and left alone when it cannot be read. Nearly
 * every test arranges files in a temporary home, calls load_keys and compares two things exactly,
 * the list of warnings and the resulting map. The map is compared with DEFAULT_KEY_MAP or with a
 * copy of it that has a few entries changed, since a line that fails leaves its default in force.
 */
#include "config/config_files.hpp"
#include "config/keys_file.hpp"
#include "config/shortcuts.hpp"
#include "support/special_files.hpp"
#include "support/temp_dir.hpp"
#include "support/unprivileged.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace quorbel {
namespace {

using testing::Special;
using testing::make_special_file;
using testing::special_name;
using testing::ScopedHome;
using testing::TempDir;
using testing::modification_time;
using testing::read_file;
using testing::run_unprivileged;
using testing::write_file;
namespace fs = std::filesystem;

// Compared byte for byte with the written file, so a change to a comment, a blank line or the
// order of the actions has to be made here too. The bindings use the spaced labels, such as Ctrl
// O, while the notes describe the plus form; the reader accepts both.
const std::string DEFAULT_KEYS_TEXT =
    "# Quorbel keyboard shortcuts \u2014 ~/.config/quorbel/keys.conf\n"
    "# Edit this file and restart Quorbel to remap the Ctrl+key shortcuts.\n"
    "#\n"
    "# Format:  action: Key+Name\n"
    "#\n"
    "# Valid key names:\n"
    "#   Ctrl+A  through  Ctrl+Z          (26 combinations)\n"
    "#   Ctrl+Alt+A  through  Ctrl+Alt+Z  (26 combinations)\n"
    "#   Ctrl+]\n"
    "#   Ctrl+\\\n"
    "#\n"
    "# Notes:\n"
    "#   - Key names are case-sensitive: use Ctrl+B, not ctrl+b or CTRL+B.\n"
    "#   - Assigning the same key to two actions logs a warning on startup\n"
    "#     and the last assignment wins.\n"
    "#   - Unknown action names or key names are ignored (warning on stderr).\n"
    "\n"
    "[special keys]\n"
    "# Key that opens the help / shortcut reference screen.\n"
    "# Valid: ESC  F1-F19  CTRL_SPACE  (default: CTRL_SPACE)\n"
    "help_key: CTRL_SPACE\n"
    "\n"
    "# Key that activates single-letter command mode.\n"
    "# Valid: ESC  F1-F19  CTRL_SPACE  (default: ESC)\n"
    "action_key: ESC\n"
    "\n"
    "\n"
    "[shortcuts]\n"
    "# Open document\nopen: Ctrl O\n\n"
    "# Document insert at cursor\ninsert_document: Ctrl Alt O\n\n"
    "# Save\nsave: Ctrl S\n\n"
    "# Save As\nsave_as: Ctrl Alt S\n\n"
    "# Quit (prompts if unsaved)\nexit: Ctrl Q\n\n"
    "# Bold on/off\nbold: Ctrl B\n\n"
    "# Italic on/off\nitalic: Ctrl I\n\n"
    "# Page break (ODT only)\npage_break: Ctrl P\n\n"
    "# Find\nfind: Ctrl F\n\n"
    "# Find & Replace\nreplace: Ctrl Alt F\n\n"
    "# Undo\nundo: Ctrl Z\n\n"
    "# Redo (undo undo)\nredo: Ctrl Alt Z\n\n"
    "# Redo (back-compat)\nredo_compat: Ctrl W\n\n"
    "# Delete line\ndelete_line: Ctrl Y\n\n"
    "# Beginning of document\ndoc_begin: Ctrl Alt B\n\n"
    "# End of document\ndoc_end: Ctrl Alt E\n\n"
    "# Hide/show title & status bars\ntoggle_bars: Ctrl Alt H\n\n"
    "# Zoom in\nzoom_in: Ctrl \\\n\n"
    "# Zoom out\nzoom_out: Ctrl ]\n\n"
    "# Reset zoom level\nzoom_reset: Ctrl Alt ]\n\n"
    "# Reset zoom level\nzoom_reset2: Ctrl Alt \\\n\n"
    "# Select everything\nselect_all: Ctrl A\n\n"
    "# Copy selection to clipboard\ncopy: Ctrl C\n\n"
    "# Cut selection to clipboard\ncut: Ctrl X\n\n"
    "# Paste from clipboard\npaste: Ctrl V\n\n"
    "# Mark/unmark selection anchor\nmark: Ctrl L\n\n";

// A vector of pairs, so comparisons cover the order as well: the 26 actions in table order, then
// the two special keys. Plain Ctrl codes are the letter's place in the alphabet, as open on Ctrl+O
// is 15.
const std::vector<std::pair<std::string, int>> DEFAULT_KEY_MAP = {
    {"open", 15},        {"insert_document", 65546}, {"save", 19},      {"save_as", 65539}, {"exit", 17},
    {"bold", 2},         {"italic", 9},              {"page_break", 16}, {"find", 6},       {"replace", 65540},
    {"undo", 26},        {"redo", 65541},            {"redo_compat", 23}, {"delete_line", 25},
    {"doc_begin", 65543}, {"doc_end", 65544},        {"toggle_bars", 65545}, {"zoom_in", 28}, {"zoom_out", 29},
    {"zoom_reset", 65558}, {"zoom_reset2", 65559},   {"select_all", 1}, {"copy", 3},        {"cut", 24},
    {"paste", 22},       {"mark", 12},               {"_help_key", 65587}, {"_action_key", 27},
};

// The default key map with some entries changed, order kept.
std::vector<std::pair<std::string, int>> defaults_with(const std::map<std::string, int>& changes) {
    // Works on a copy. A name in changes that the table does not hold is passed over silently, so
    // a misspelt one leaves the plain defaults as the expectation.
    auto km = DEFAULT_KEY_MAP;
    for (auto& [name, code] : km)
        if (auto it = changes.find(name); it != changes.end()) code = it->second;
    return km;
}

std::vector<std::pair<std::string, int>> entries(const KeyMap& km) { return {km.begin(), km.end()}; }

// The base class is constructed before the members, so dir is ready when the two paths are built
// from it.
class KeysFile : public ::testing::Test, protected testing::TempHome {
protected:
    std::string keys = dir + "/keys.conf";
    std::string legacy = dir + "/keys.toml";

    void write_keys(const std::string& text) {
        fs::create_directories(dir);
        write_file(keys, text);
    }
};

TEST_F(KeysFile, FirstStartWritesTheDefaultFileAndTheNextReadsItSilently) {
    KeysWarnings warnings;
    EXPECT_EQ(entries(load_keys(&warnings)), DEFAULT_KEY_MAP);
    EXPECT_EQ(read_file(keys), DEFAULT_KEYS_TEXT);
    EXPECT_TRUE(warnings.empty());

    // The pause gives a rewrite a visibly later time stamp. Without it, a file written again
    // within the clock's resolution would look untouched.
    const long long before = modification_time(keys);
    ::usleep(20000);
    EXPECT_EQ(entries(load_keys(&warnings)), DEFAULT_KEY_MAP);
    EXPECT_EQ(modification_time(keys), before);
    EXPECT_TRUE(warnings.empty());
}

// One file and its outcome: the exact warnings in order, and only those bindings that differ from
// the defaults.
struct ReadCase {
    const char* what;
    std::string file;
    std::vector<std::string> warnings;
    std::map<std::string, int> changes;
};

TEST_F(KeysFile, LinesGiveTheirWarningsAndBindings) {
    const std::string c = "quorbel: keys.conf ";
    // A conflict unbinds nothing in the map: with save on Ctrl+B both save and bold hold 2, and
    // the warning says which one wins. The winner is the later row of the shortcut table, whatever
    // the order of lines in the file. With open, save and find all on 19, the rows are met in that
    // order, so save first beats open and then find beats save, giving two warnings.
    const ReadCase cases[] = {
        {"empty file", "", {}, {}},
        {"unknown action, letter case counts", "# comment\n\nSave: Ctrl+S\n",
         {c + "line 3: unknown action 'Save', ignored"}, {}},
        {"unknown key keeps the default", "save: ctrl+s\n",
         {c + "line 1: unknown key 'ctrl+s' for action 'save', keeping default"}, {}},
        {"every separator and quoting form", "save: Ctrl+B\nsave=Ctrl+B\nsave = 'Ctrl+B'\nsave :\"Ctrl+B\"\n",
         {c + "conflict: 'bold' and 'save' both mapped to the same key, 'bold' wins"}, {{"save", 2}}},
        {"the later table row wins", "open: Ctrl+C\n",
         {c + "conflict: 'copy' and 'open' both mapped to the same key, 'copy' wins"}, {{"open", 3}}},
        {"three actions on one key", "find: Ctrl+S\r\nopen: Ctrl S\r\n",
         {c + "conflict: 'save' and 'open' both mapped to the same key, 'save' wins",
          c + "conflict: 'find' and 'save' both mapped to the same key, 'find' wins"},
         {{"open", 19}, {"find", 19}}},
        {"only the later line of an action counts", "find: Ctrl+B\nfind: Ctrl+K\n", {}, {{"find", 11}}},
        {"no separator is skipped silently", "save Ctrl+B\n", {}, {}},
        {"empty value", "\n save:\n", {c + "line 2: unknown key '' for action 'save', keeping default"}, {}},
        {"no comment after a value", "save: Ctrl+B ; bold key\n",
         {c + "line 1: unknown key 'Ctrl+B ; bold key' for action 'save', keeping default"}, {}},
        {"colon decides over an earlier equals sign", "save = x: Ctrl+B\n",
         {c + "line 1: unknown action 'save = x', ignored"}, {}},
        {"quoting: tab, backslash and a non-ASCII letter", "sa\tve\\\u00F1: Ctrl+B\n",
         {c + "line 1: unknown action 'sa\\tve\\\\\u00F1', ignored"}, {}},
        {"quoting: an apostrophe switches to double quotes", "don't: Ctrl+B\n",
         {c + "line 1: unknown action \"don't\", ignored"}, {}},
        {"quoting: both quote kinds", "it's \"x\": Ctrl+B\n",
         {c + "line 1: unknown action 'it\\'s \"x\"', ignored"}, {}},
        {"quoting: characters that do not print", "a\x07" "b\u00A0c\u200Bd\U000F0000: Ctrl+B\n",
         {c + "line 1: unknown action 'a\\x07b\\xa0c\\u200bd\\U000f0000', ignored"}, {}},
        {"Ctrl+Alt names reach the decoder's codes", "redo: Ctrl+Alt+S\ndoc_begin: Ctrl+Alt+K\n",
         {c + "conflict: 'redo' and 'save_as' both mapped to the same key, 'redo' wins"},
         {{"redo", 65539}, {"doc_begin", 65803}}},
        {"special keys, anywhere in the file", "[shortcuts]\nhelp_key: f5\naction_key: 'ctrl_space'\n", {},
         {{"_help_key", 65572}, {"_action_key", 65587}}},
        {"special keys may both be ESC", "help_key = ESC\n", {}, {{"_help_key", 27}}},
        {"bad special keys fall back silently", "help_key: F20\naction_key: Ctrl+A\n", {}, {}},
        {"an undecodable line ends the reading",
         "save: Ctrl+K\nbogus: Ctrl+B\n\xff\xfe\nfind: Ctrl+B\nopen: Ctrl+K\n",
         {c + "line 2: unknown action 'bogus', ignored",
          "quorbel: could not read keys.conf: invalid UTF-8 in line 3"},
         {{"save", 11}}},
    };
    for (const auto& tc : cases) {
        write_keys(tc.file);
        // A new list for each case, so that no case sees the warnings of another.
        KeysWarnings warnings;
        const KeyMap km = load_keys(&warnings);
        EXPECT_EQ(warnings, tc.warnings) << tc.what;
        EXPECT_EQ(entries(km), defaults_with(tc.changes)) << tc.what;
    }
}

TEST(SpecialKey, NamesInAnyLetterCase) {
    // Surrounding spaces and letter case are ignored. The number is judged by its value, 1 to 19,
    // so F05 is F5 at 65568 + 4 = 65572 and a long run of leading zeros does no harm. Any Unicode
    // decimal digit counts, as the Arabic-Indic five does, but a superscript two is not a decimal
    // digit, and a space or sign before the number is refused.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"ESC", 27},      {" esc ", 27},           {"CTRL_SPACE", 65587}, {"Ctrl_Space", 65587},
        {"F1", 65568},    {"f19", 65586},          {"F05", 65572},        {"F\u0665", 65572},
        {"F0", std::nullopt}, {"F20", std::nullopt}, {"F", std::nullopt},   {"F 5", std::nullopt},
        {"F+5", std::nullopt}, {"F\u00B2", std::nullopt}, {"Ctrl+A", std::nullopt}, {"", std::nullopt},
        {"F000000000000000000001", 65568},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(parse_special_key(text), code) << text;
}

TEST_F(KeysFile, UnreadableKeysFileGivesOneLineAndTheDefaults) {
    // A folder in the file's place fails to read for every user, root included, which taking away
    // read permission would not achieve.
    fs::create_directories(keys);
    KeysWarnings warnings;
    EXPECT_EQ(entries(load_keys(&warnings)), DEFAULT_KEY_MAP);
    EXPECT_EQ(warnings,
              KeysWarnings{"quorbel: could not read keys.conf: [Errno 21] Is a directory: '" + keys + "'"});
}

TEST_F(KeysFile, SpecialFilesGiveOneLineAndTheDefaultsAndStayAsTheyWere) {
    fs::create_directories(dir);
    // Reading these would mislead or hang: the null device looks like an empty file, the zero
    // device never ends, and opening a FIFO can block until a writer appears. The loader has to
    // refuse them by their kind, not by their content.
    for (const Special kind : {Special::null_device, Special::zero_device, Special::fifo, Special::socket}) {
        for (const bool through_link : {false, true}) {
            SCOPED_TRACE(std::string(special_name(kind)) + (through_link ? " through a link" : ""));
            make_special_file(through_link ? dir + "/elsewhere" : keys, kind);
            // The relative target is resolved from the link's own folder, so it means
            // dir/elsewhere.
            if (through_link) fs::create_symlink("elsewhere", keys);
            KeysWarnings warnings;
            EXPECT_EQ(entries(load_keys(&warnings)), DEFAULT_KEY_MAP);
            EXPECT_EQ(warnings, KeysWarnings{"quorbel: could not read keys.conf: Not a regular file: '" + keys + "'"});
            // Writing the defaults over the path would have put a regular file in place of the
            // link or the special file.
            EXPECT_EQ(fs::is_symlink(keys), through_link);
            EXPECT_FALSE(fs::is_regular_file(keys));
            // remove takes away the link and not its target, hence the second call. Without a link
            // there is nothing at that path, and remove then just returns false.
            fs::remove(keys);
            fs::remove(dir + "/elsewhere");
        }
    }
}

TEST_F(KeysFile, AFileLargerThanAnyRealOneIsNotRead) {
    std::string big = "save: Ctrl+B\n";
    // Exactly one byte over the limit. The first line is a valid binding that would set save to 2,
    // so getting the defaults shows that no part of the file was used.
    big.resize(CONFIG_FILE_MAX_BYTES + 1, '#');
    write_keys(big);
    KeysWarnings warnings;
    EXPECT_EQ(entries(load_keys(&warnings)), DEFAULT_KEY_MAP);
    EXPECT_EQ(warnings, KeysWarnings{"quorbel: could not read keys.conf: [Errno 27] File too large: '" + keys + "'"});
    EXPECT_EQ(read_file(keys), big);
}

TEST_F(KeysFile, OlderFileThatIsAFifoIsLeftAloneAndTheDefaultsWritten) {
    fs::create_directories(dir);
    // Reading this for conversion could block, so the older path needs the same check of its kind.
    // Unlike the same fault in keys.conf, it gives no warning.
    make_special_file(legacy, Special::fifo);
    KeysWarnings warnings;
    EXPECT_EQ(entries(load_keys(&warnings)), DEFAULT_KEY_MAP);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(fs::is_fifo(legacy));
    EXPECT_EQ(read_file(keys), DEFAULT_KEYS_TEXT);
}

TEST_F(KeysFile, ConvertsTheOlderFileAndThenReadsTheNewOne) {
    fs::create_directories(dir);
    // Only the three valid lines with an equals sign carry over. The colon line, the unknown
    // action, the unknown key and help_key are dropped without a warning, so find and the help key
    // keep their defaults.
    write_file(legacy,
               "# older bindings\n"
               "undo = \"Ctrl Y\"\n"
               "help_key = F1\n"
               "save = 'Ctrl+K'\n"
               "find: Ctrl+B\n"
               "bogus = Ctrl+B\n"
               "open = nonsense\n"
               "copy = Ctrl+Alt+Q\n");
    KeysWarnings warnings;
    const KeyMap km = load_keys(&warnings);

    EXPECT_FALSE(fs::exists(legacy));
    std::string expected = DEFAULT_KEYS_TEXT;
    // 12 is the length of "undo: Ctrl Z"; the save and copy lines replaced below are equally long.
    expected.replace(expected.find("undo: Ctrl Z"), 12, "undo: Ctrl Y");
    expected.replace(expected.find("save: Ctrl S"), 12, "save: Ctrl+K");
    expected.replace(expected.find("copy: Ctrl C"), 12, "copy: Ctrl+Alt+Q");
    EXPECT_EQ(read_file(keys), expected);
    // This warning comes from reading the new file: undo now holds 25, the default of delete_line,
    // which is the later row.
    EXPECT_EQ(warnings, KeysWarnings{"quorbel: keys.conf conflict: 'delete_line' and 'undo' both mapped to the "
                                     "same key, 'delete_line' wins"});
    EXPECT_EQ(entries(km), defaults_with({{"undo", 25}, {"save", 11}, {"copy", 65809}}));
}

TEST_F(KeysFile, FailedConversionKeepsTheOlderFile) {
    fs::create_directories(dir);
    write_file(legacy, "undo = Ctrl+Y\n");
    // Opening this dangling link for writing fails with error 2 for any user, so both attempts to
    // write must fail.
    fs::create_symlink(dir + "/missing/keys.conf", keys);  // leads into a folder that is not there

    KeysWarnings warnings;
    EXPECT_EQ(entries(load_keys(&warnings)), DEFAULT_KEY_MAP);
    const std::string failed = "quorbel: could not write keys.conf: [Errno 2] No such file or directory: '" + keys + "'";
    EXPECT_EQ(warnings, (KeysWarnings{failed, failed}));  // the conversion, then the default file
    // The older file may go only once the new one is written, or the user's bindings would be
    // lost.
    EXPECT_EQ(read_file(legacy), "undo = Ctrl+Y\n");

    fs::remove(keys);
    // With the link gone the next start converts the file that was kept, and undo gets its 25
    // after all.
    EXPECT_EQ(entries(load_keys(&warnings)), defaults_with({{"undo", 25}}));
    EXPECT_FALSE(fs::exists(legacy));
}

TEST_F(KeysFile, WriterPicksLabelsForOverridesAndIgnoresOtherNames) {
    KeyMap overrides;
    overrides.set("save", 6);        // the default key of find
    overrides.set("nonsense", 2);    // not an action
    overrides.set("_help_key", 27);  // special keys are never written from overrides
    ASSERT_TRUE(save_keys(overrides));
    std::string expected = DEFAULT_KEYS_TEXT;
    // The writer turns the code back into a name: 6 belongs to find, whose label is Ctrl F.
    expected.replace(expected.find("save: Ctrl S"), 12, "save: Ctrl F");
    EXPECT_EQ(read_file(keys), expected);

    // Nothing is merged with the file already there, so the override written above disappears.
    ASSERT_TRUE(save_keys(KeyMap{}));
    EXPECT_EQ(read_file(keys), DEFAULT_KEYS_TEXT);
}

TEST(KeysDirectory, ConfigDirThatIsAFileGivesOneWarningAndTheDefaults) {
    TempDir home;
    fs::create_directories(home / ".config");
    write_file(home / ".config/quorbel", "not a folder");
    // Declared after home and therefore destroyed before it, while the folder still exists.
    ScopedHome scoped(home.path());
    KeysWarnings warnings;
    EXPECT_EQ(entries(load_keys(&warnings)), DEFAULT_KEY_MAP);
    // The path named is the configuration folder, since creating it already fails before keys.conf
    // is reached.
    EXPECT_EQ(warnings, KeysWarnings{"quorbel: could not write keys.conf: [Errno 20] Not a directory: '" +
                                     home.path() + "/.config/quorbel'"});
}

TEST_F(KeysFile, ReadOnlyDirectoryNeverCrashes) {
    fs::create_directories(dir);
    // The parent folders must stay open to an unprivileged user, otherwise the failure would come
    // from the path and not from the read-only folder under test.
    for (const std::string& d : {home.path(), home / ".config"}) ASSERT_EQ(::chmod(d.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    // Root is not held back by permission bits, so the check only means something without that
    // privilege. The lambda sums up its findings in a single bool.
    run_unprivileged([] {
        KeysWarnings warnings;
        const bool defaults = entries(load_keys(&warnings)) == DEFAULT_KEY_MAP;
        return defaults && warnings.size() == 1 && warnings[0].find("Permission denied") != std::string::npos;
    });
    EXPECT_FALSE(fs::exists(keys));
}

TEST_F(KeysFile, WithoutAListWarningsGoStraightToStandardError) {
    write_keys("Save: Ctrl+S\n");
    ::testing::internal::CaptureStderr();
    // Called without a list, the loader prints each warning itself, on a line of its own. Given a
    // list it collects them, and print_keys_warnings later writes them in the same form.
    load_keys();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "quorbel: keys.conf line 1: unknown action 'Save', ignored\n");

    ::testing::internal::CaptureStderr();
    print_keys_warnings({"quorbel: one", "quorbel: two"});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "quorbel: one\nquorbel: two\n");
}

}  // namespace
}  // namespace quorbel
