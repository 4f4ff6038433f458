/*
 * Checks how the power label is derived from a folder laid out like the Linux power supply tree,
 * with one subfolder per supply and one small file per property. The fixture's supply() writes
 * such entries into a temporary folder, and status() reads the label back as a plain string. The
 * result is either "AC" or a battery percentage.
 */
#include "render/battery.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace quorbel {
namespace {

namespace fs = std::filesystem;
using Supply = std::map<std::string, std::string>;  // file name to contents

class BatteryTest : public ::testing::Test {
protected:
    testing::TempDir dir;

    // Only the named files are written; files from an earlier call for the same entry stay as they
    // were.
    void supply(const std::string& name, const Supply& files) {
        fs::create_directories(dir / name);
        for (const auto& [file, text] : files) std::ofstream(dir / name + "/" + file) << text;
    }
    std::string status() { return utf8(battery_status(dir.path())); }
    // Narrows character by character, which is correct only for ASCII labels.
    static std::string utf8(const std::u32string& s) { return {s.begin(), s.end()}; }
};

TEST_F(BatteryTest, MissingOrEmptyFolderMeansMains) {
    EXPECT_EQ(utf8(battery_status(dir / "absent")), "AC");
    EXPECT_EQ(status(), "AC");
}

TEST_F(BatteryTest, BatteryStatusDecides) {
    const struct {
        const char* status;
        const char* expected;
    } cases[] = {
        {"Charging\n", "AC"},    {"Full\n", "AC"},        {"Discharging\n", "57%"},
        {"Not charging\n", "57%"}, {"charging\n", "57%"}, {"  Full \t\n", "AC"},
    };
    // Surrounding white space is ignored but case is not: "charging" in lower case falls through
    // to the percentage.
    for (const auto& c : cases) {
        supply("BAT0", {{"type", "Battery\n"}, {"status", c.status}, {"capacity", "57\n"}});
        EXPECT_EQ(status(), c.expected) << c.status;
    }
}

TEST_F(BatteryTest, EntriesAreVisitedInNameOrderAndTheFirstDecidingOneWins) {
    supply("AC", {{"type", "Mains\n"}, {"online", "0\n"}});
    supply("BAT0", {{"type", "Battery\n"}, {"status", "Discharging\n"}, {"capacity", "57\n"}});
    supply("BAT1", {{"type", "Battery\n"}, {"status", "Discharging\n"}, {"capacity", "12\n"}});
    EXPECT_EQ(status(), "57%");
    // The type file from the first call remains, so only the online state changes; AC sorts before
    // BAT0 and now decides.
    supply("AC", {{"online", "1\n"}});
    EXPECT_EQ(status(), "AC");
}

TEST_F(BatteryTest, UnreadableOrForeignEntriesArePassedOver) {
    supply("A-usb", {{"type", "USB\n"}, {"online", "1\n"}});
    supply("B-notype", {{"status", "Discharging\n"}, {"capacity", "5\n"}});
    supply("BAT0", {{"type", "Battery\n"}, {"status", "Discharging\n"}});  // no capacity
    std::ofstream(dir / "C-file") << "Battery\n";                           // not a folder
    // No entry decides, so the label falls back to "AC"; the USB supply's online flag plays no
    // part in it.
    EXPECT_EQ(status(), "AC");
    supply("BAT1", {{"type", "Battery\n"}, {"status", "Discharging\n"}, {"capacity", "100\n"}});
    EXPECT_EQ(status(), "100%");
}

TEST_F(BatteryTest, LinkedEntriesCountAsFolders) {
    supply("real/BAT0", {{"type", "Battery\n"}, {"status", "Discharging\n"}, {"capacity", "87\n"}});
    const std::string linked = dir / "linked";
    fs::create_directories(linked);
    // The folder that is read holds nothing but this link, so the label can only come from
    // following it.
    fs::create_directory_symlink(dir / "real/BAT0", linked + "/BAT0");
    EXPECT_EQ(utf8(battery_label(linked)), "87%");
}

}  // namespace
}  // namespace quorbel
