// The package's list of its members (META-INF/manifest.xml): what a re-save keeps in line with
// the members it writes, and whether the text is encrypted.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "formats/odt_package.hpp"
#include "formats/zip_package.hpp"

namespace quorbel {

// The manifest member parsed. Older packages and templates name the manifest's DTD in a DOCTYPE
// and declare its namespace only there: such a manifest is read as that DTD has it. A DOCTYPE
// with declarations of its own is refused, as everywhere.
ParsedMember parse_manifest(const ZipReader& zip, std::size_t index);

std::optional<std::string> manifest_for_resave(const ZipReader& source, std::size_t index);

}  // namespace quorbel
