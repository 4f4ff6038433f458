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

// Whether the package's manifest lists `member` as encrypted; without a manifest that reads, no.
bool package_encrypts(const ZipReader& zip, std::string_view member);

// What a re-save writes in place of the source's manifest (the member at `index`), or none when
// that is right as it is: its root entry names the mimetype written, and the members the writer
// writes itself each have an entry. A manifest that does not read is left as it is.
std::optional<std::string> manifest_for_resave(const ZipReader& source, std::size_t index);

}  // namespace quorbel
