// The line handling that the settings file and the keys file share: line breaks and the
// "name: value" / "name = value" split; both strip white space with the shared trim.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// Splits at "\n", "\r\n" and a lone "\r". A final line break starts no extra line.
std::vector<std::string_view> split_config_lines(std::string_view text);

// Whether `bytes` is well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Splits a stripped line at its first ":" or, when it has none, at its first "=".
// Both parts come back stripped; a line with neither separator gives nothing.
struct NameValue {
    std::string_view name;
    std::string_view value;
};
std::optional<NameValue> split_name_value(std::string_view line);

}  // namespace quorbel
