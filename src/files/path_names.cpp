/*
 * Cuts and joins paths purely as text, splitting at "/" and never asking the file system, so the
 * results hold for paths that do not exist too.
 */
#include "files/path_names.hpp"

#include "core/text.hpp"

#include <algorithm>
#include <vector>

namespace quorbel {

std::string base_name(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string file_extension(std::string_view path) {
    const std::string name = base_name(path);
    const auto first = name.find_first_not_of('.');
    // An empty name, "." and ".." consist of dots alone and have no extension.
    if (first == std::string::npos) return "";
    const auto dot = name.rfind('.');
    // A last dot that lies before the first other character is a leading one: in "..md" it is at 1
    // and the "m" at 2, so the answer is empty.
    if (dot == std::string::npos || dot < first) return "";
    return lower_case(std::string_view(name).substr(dot));
}

bool is_plain_text_extension(std::string_view ext) { return ext == ".txt" || ext == ".md" || ext == ".fountain"; }

bool has_document_suffix(std::string_view name) {
    const std::string lower = lower_case(name);
    return std::any_of(DOCUMENT_EXTENSIONS.begin(), DOCUMENT_EXTENSIONS.end(),
                       [&](std::string_view ext) { return std::string_view(lower).ends_with(ext); });
}

bool is_plain_text_path(std::string_view path) {
    return !path.empty() && is_plain_text_extension(file_extension(path));
}

std::string join_path(std::string_view dir, std::string_view name) {
    // An empty directory must not add a "/", which would turn a relative name into one under the
    // root.
    if (name.starts_with('/') || dir.empty()) return std::string(name);
    std::string out(dir);
    if (!out.ends_with('/')) out += '/';
    out += name;
    return out;
}

std::string parent_directory(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::string(path);
    return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}

}  // namespace quorbel
