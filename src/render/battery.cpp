/*
 * Turns a directory of power supplies into the short text the status bar shows. The entries' names
 * are gathered and sorted first, then each supply's small files are read until one settles the
 * answer. Whatever can't be read is passed over, and when nothing settles it the answer is "AC".
 */
#include "render/battery.hpp"

#include "core/text.hpp"
#include "core/utf8.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

namespace quorbel {
namespace {

namespace fs = std::filesystem;

// The file's text with white space trimmed at both ends; nothing when it cannot be read.
std::optional<std::string> read_trimmed(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return std::string(trim(text));
}

}  // namespace

std::u32string battery_status(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return U"AC";
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return U"AC";
        names.push_back(it->path().filename().string());
    }
    // A failed increment turns the iterator into the end one, so the loop just stops and the error
    // shows up here.
    if (ec) return U"AC";
    // Byte order of UTF-8 names is code-point order.
    std::sort(names.begin(), names.end());

    // The first supply that settles the answer wins: a battery sorted before the mains entry is
    // reported without looking at the mains.
    for (const std::string& name : names) {
        const fs::path p = fs::path(folder) / name;
        if (!fs::is_directory(p, ec)) continue;
        const std::optional<std::string> type = read_trimmed(p / "type");
        if (!type) continue;
        if (*type == "Battery") {
            const std::optional<std::string> status = read_trimmed(p / "status");
            if (!status) continue;
            const std::optional<std::string> capacity = read_trimmed(p / "capacity");
            if (!capacity) continue;
            // Any other status falls through to the percentage, so "Discharging" with capacity
            // "87" gives "87%".
            if (*status == "Charging" || *status == "Full") return U"AC";
            return utf8_decode(*capacity) + U"%";
        }
        if (*type == "Mains") {
            const std::optional<std::string> online = read_trimmed(p / "online");
            if (online && *online == "1") return U"AC";
        }
    }
    return U"AC";
}

std::u32string battery_label(const std::string& folder) { return battery_status(folder); }

}  // namespace quorbel
