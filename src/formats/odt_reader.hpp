// Reading an OpenDocument Text package into lines with bold/italic spans and page breaks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/format_span.hpp"

namespace quorbel {

// Every paragraph and heading of the body, also those inside lists, sections, tables and
// frames, in document order; a table cell's once for each column it stands for. content.xml
// is read once, as it unpacks: its paragraphs become lines directly, their formats follow
// from styles wherever content.xml puts them, and a document past the size limit, or with
// more markup than its text could need, is refused as soon as it passes it. Throws
// FormatError when the file is no readable package, saying so when its text is encrypted;
// problems confined to styles.xml only lose its styles.
DocumentContent read_odt_body(const std::string& path);
std::vector<std::u32string> read_odt_lines(const std::string& path);

// The same from the bytes of a package held in memory.
DocumentContent read_odt_package(std::string_view bytes);

}  // namespace quorbel
