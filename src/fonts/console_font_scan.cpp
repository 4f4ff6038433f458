/*
 * Turns font directories into a list with one usable font per glyph size. File names are gathered
 * and sorted per directory, then stripped of their suffix and checked by reading the font itself.
 * Candidates that survive meet in a map keyed by height and width, where the family rank and then
 * the name settle which font keeps a size. The map's order gives the result its order, height
 * before width.
 */
#include "fonts/console_font_scan.hpp"

#include "core/text.hpp"
#include "fonts/psf.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace quorbel {

const std::vector<std::string> CONSOLE_FONT_DIRS{
    "/usr/share/kbd/consolefonts",
    "/usr/share/consolefonts",
    "/lib/kbd/consolefonts",
};

int font_family_rank(const std::string& name) {
    std::string lower = lower_case(name);
    if (lower.rfind("ter-", 0) == 0) return 0;
    if (lower.rfind("spleen", 0) == 0) return 1;
    return 2;
}

std::pair<int, std::string> preferred_font_key(const ConsoleFontEntry& e) {
    return {font_family_rank(e.name), e.name};
}

namespace {

// The font name of a file matching "*.psf" or "*.psf.gz" (not starting with a dot), else "".
std::string font_name_of(const std::string& file) {
    if (file.empty() || file[0] == '.') return "";
    for (std::string_view suffix : {".psf.gz", ".psf"}) {
        if (file.size() >= suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
            return file.substr(0, file.size() - suffix.size());
    }
    return "";
}

std::vector<std::string> font_files_in(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    // A missing directory gives an empty list; an error while reading ends the loop and keeps the
    // names found so far.
    if (!fs::is_directory(dir, ec)) return files;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (!font_name_of(file).empty()) files.push_back(file);
    }
    // Directory order is unspecified, so sorting makes the scan repeatable. It also puts "a.psf"
    // before "a.psf.gz", so the plain file gets the first try at the name.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::vector<ConsoleFontEntry> scan_console_fonts(const std::vector<std::string>& dirs) {
    std::vector<ConsoleFontEntry> candidates;
    std::set<std::string> claimed;
    for (const std::string& dir : dirs) {
        for (const std::string& file : font_files_in(dir)) {
            std::string name = font_name_of(file);
            if (claimed.count(name)) continue;
            std::string path = dir + "/" + file;
            auto info = psf_font_size(path);
            if (!info) continue;
            // Claimed only once the font has parsed, so a damaged file leaves its name open to a
            // later one.
            claimed.insert(name);
            candidates.push_back({info->height, info->width, name, path});
        }
    }

    std::map<std::pair<unsigned, unsigned>, ConsoleFontEntry> best;
    for (auto& c : candidates) {
        auto [it, inserted] = best.try_emplace({c.height, c.width}, c);
        // With "Lat2-VGA16" and "ter-116n" both 8x16, the keys are (2, "Lat2-VGA16") and (0,
        // "ter-116n"), and the second takes the slot.
        if (!inserted && preferred_font_key(c) < preferred_font_key(it->second)) it->second = c;
    }
    std::vector<ConsoleFontEntry> result;
    for (auto& [size, entry] : best) result.push_back(std::move(entry));
    return result;
}

}  // namespace quorbel
