/*
 * Turns a directory into sorted rows for the file browser. Names are read first, then each is
 * checked with stat and kept if it is a directory or has a document suffix; the kept ones are
 * sorted and the parent row is put in front.
 */
#include "files/dir_listing.hpp"

#include "core/text.hpp"
#include "files/path_names.hpp"

#include <sys/stat.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <tuple>

namespace quorbel {

namespace {

std::u32string ascii_text(const char* s) {
    // Without the cast, a byte above 127 would become a huge code point where char is signed.
    std::u32string out;
    while (*s != '\0') out.push_back(static_cast<unsigned char>(*s++));
    return out;
}

std::u32string local_minutes(std::time_t t) {
    std::tm tm{};
    if (::localtime_r(&t, &tm) == nullptr) return U"";
    char buf[32];
    if (std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm) == 0) return U"";
    return ascii_text(buf);
}

// The directory's names as the system lists them; nothing when it cannot be listed.
std::optional<std::vector<std::string>> read_names(const std::string& directory) {
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* d = ::readdir(dir)) {
        const std::string_view name = d->d_name;
        // The parent row is added by list_dir_entries itself, so the system's own is skipped.
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace

std::u32string human_size(std::uintmax_t bytes) {
    if (bytes < 1024) return number_text(static_cast<long long>(bytes)) + U"B";
    double value = static_cast<double>(bytes);
    char unit = 'T';
    for (char u : {'K', 'M', 'G'}) {
        value /= 1024;
        if (value < 1024) {
            unit = u;
            break;
        }
    }
    // The loop ran out, so value is still in G and needs one more division. Larger sizes stay in
    // T. Rounding comes after the unit is chosen, so 1048575 bytes, just under 1024 K, prints as
    // "1024.0K".
    if (unit == 'T') value /= 1024;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f%c", value, unit);
    return ascii_text(buf);
}

std::vector<BrowserEntry> list_dir_entries(const std::string& directory, bool hide_dotfiles) {
    const auto names = read_names(directory);
    if (!names) return {};

    // Each name is looked at once: its status gives both the directory test and the texts.
    struct Candidate {
        // False sorts before true, which puts directories first.
        bool not_dir;
        std::string sort_name;  // lower-cased, UTF-8: byte order is code-point order
        BrowserEntry entry;
    };
    std::vector<Candidate> found;
    found.reserve(names->size());
    for (const std::string& name : *names) {
        if (hide_dotfiles && name.starts_with('.')) continue;
        struct stat st {};
        // stat follows links, so a link to a directory lists as a directory. When stat fails, as
        // for a dangling link, the name counts as a file and needs a document suffix to stay.
        const bool status_read = ::stat(join_path(directory, name).c_str(), &st) == 0;
        const bool dir = status_read && S_ISDIR(st.st_mode);
        if (!dir && !has_document_suffix(name)) continue;
        BrowserEntry entry{name, dir, U"", U""};
        if (status_read) {
            if (!dir) entry.size_text = human_size(static_cast<std::uintmax_t>(st.st_size));
            entry.mtime_text = local_minutes(st.st_mtime);
        }
        found.push_back({!dir, lower_case(name), std::move(entry)});
    }
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.not_dir, a.sort_name) < std::tie(b.not_dir, b.sort_name);
    });

    std::vector<BrowserEntry> entries;
    entries.reserve(found.size() + 1);
    // Added after sorting so that it stays first; a directory that is its own parent gets no such
    // row.
    if (parent_directory(directory) != directory) entries.push_back({"..", true, U"", U""});
    for (Candidate& c : found) entries.push_back(std::move(c.entry));
    return entries;
}

}  // namespace quorbel
