#include "files/path_names.hpp"

#include "core/utf8.hpp"

#include <unicode/uchar.h>

namespace quorbel {

std::string base_name(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string file_extension(std::string_view path) {
    const std::string name = base_name(path);
    const auto first = name.find_first_not_of('.');
    if (first == std::string::npos) return "";
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot < first) return "";
    std::u32string ext = utf8_decode(std::string_view(name).substr(dot));
    for (char32_t& c : ext) c = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
    return utf8_encode(ext);
}

bool is_plain_text_extension(std::string_view ext) { return ext == ".txt" || ext == ".md" || ext == ".fountain"; }

bool is_plain_text_path(std::string_view path) {
    return !path.empty() && is_plain_text_extension(file_extension(path));
}

}  // namespace quorbel
