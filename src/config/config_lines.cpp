/*
 * Cuts configuration text into lines and a line into name and value, handing out views into the
 * caller's text, which must outlive them.
 */
#include "config/config_lines.hpp"

#include "core/text.hpp"
#include "core/utf8.hpp"

namespace quorbel {

std::vector<std::string_view> split_config_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the second half of a "\r\n" pair; otherwise "a\r\nb" would give an empty line
        // in between.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool is_valid_utf8(std::string_view bytes) {
    // Decoding replaces every malformed part, so only well-formed input survives the round trip.
    return utf8_encode(utf8_decode(bytes)) == bytes;
}

std::optional<NameValue> split_name_value(std::string_view line) {
    // A colon wins even when an equals sign comes first: "a=b:c" splits into "a=b" and "c".
    std::size_t sep = line.find(':');
    if (sep == std::string_view::npos) sep = line.find('=');
    if (sep == std::string_view::npos) return std::nullopt;
    return NameValue{trim(line.substr(0, sep)), trim(line.substr(sep + 1))};
}

}  // namespace quorbel
