#include "config/config_lines.hpp"

#include "core/text.hpp"
#include "core/utf8.hpp"

namespace quorbel {
namespace {

// The code point that ends at `end` (exclusive) in valid UTF-8, and its byte length.
std::pair<char32_t, std::size_t> last_char(std::string_view text, std::size_t end) {
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const std::u32string cp = utf8_decode(text.substr(start, end - start));
    return {cp.empty() ? REPLACEMENT_CHAR : cp[0], end - start};
}

std::pair<char32_t, std::size_t> first_char(std::string_view text, std::size_t start) {
    int len = utf8_sequence_length(static_cast<unsigned char>(text[start]));
    if (len == 0 || start + static_cast<std::size_t>(len) > text.size()) len = 1;
    const std::u32string cp = utf8_decode(text.substr(start, static_cast<std::size_t>(len)));
    return {cp.empty() ? REPLACEMENT_CHAR : cp[0], static_cast<std::size_t>(len)};
}

}  // namespace

std::vector<std::string_view> split_config_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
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

std::string_view strip_config_text(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end) {
        const auto [c, len] = first_char(text, begin);
        if (!is_white_space(c)) break;
        begin += len;
    }
    while (end > begin) {
        const auto [c, len] = last_char(text, end);
        if (!is_white_space(c)) break;
        end -= len;
    }
    return text.substr(begin, end - begin);
}

std::optional<NameValue> split_name_value(std::string_view line) {
    std::size_t sep = line.find(':');
    if (sep == std::string_view::npos) sep = line.find('=');
    if (sep == std::string_view::npos) return std::nullopt;
    return NameValue{strip_config_text(line.substr(0, sep)), strip_config_text(line.substr(sep + 1))};
}

}  // namespace quorbel
