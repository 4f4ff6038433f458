// Reading the parts of an OpenDocument package: the file itself and its XML members.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "formats/format_error.hpp"
#include "formats/xml_tree.hpp"
#include "formats/zip_package.hpp"

namespace quorbel {

// Packages larger than this on disk are refused unread.
inline constexpr std::size_t ODT_MAX_PACKAGE_SIZE = std::size_t{1} << 30;

std::string read_package_file(const std::string& path);

// A member unpacked and parsed as it streams, so that its text is never held whole. A fault
// of the archive (damage, encryption, size) is thrown; a fault of the XML is kept in `error`,
// whose text names the member.
struct ParsedMember {
    std::size_t size = 0;
    std::optional<XmlDocument> doc;
    std::optional<FormatError> error;
};
ParsedMember parse_member(const ZipReader& zip, std::size_t index);

}  // namespace quorbel
