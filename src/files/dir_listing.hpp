// One directory as the file browser lists it: the parent row, the subdirectories, then the
// files a document can be read from, each with its size and modification time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbel {

struct BrowserEntry {
    std::string name;  // as the directory holds it, no path
    bool is_dir = false;
    std::u32string size_text;   // empty for a directory or when the status cannot be read
    std::u32string mtime_text;  // local "%Y-%m-%d %H:%M"; empty when the status cannot be read
    friend bool operator==(const BrowserEntry&, const BrowserEntry&) = default;
};

// "..", the directories, then the names with a document extension, each group ordered by the
// lower-cased name (a stable sort, so names equal but for case keep the system's order). Names
// beginning with "." are left out when `hide_dotfiles` is set. A directory that cannot be listed
// gives nothing at all, not even "..".
std::vector<BrowserEntry> list_dir_entries(const std::string& directory, bool hide_dotfiles);

// "512B" below 1024 bytes, else one decimal and K, M, G or T: "1.5K", "1024.0K", "10.0M".
std::u32string human_size(std::uintmax_t bytes);

}  // namespace quorbel
