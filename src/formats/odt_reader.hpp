// Reading an OpenDocument Text package into lines with bold/italic spans and page breaks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "editor/format_span.hpp"

namespace quorbel {

// The most characters a document may unfold to (text:s counts included).
inline constexpr std::size_t ODT_MAX_DOCUMENT_CHARS = std::size_t{16} << 20;

// Every paragraph and heading of the body, also those inside lists, sections, tables and
// frames, in document order. Throws FormatError when the file is no readable package;
// problems confined to styles.xml only lose its styles.
DocumentContent read_odt_body(const std::string& path);
std::vector<std::u32string> read_odt_lines(const std::string& path);

}  // namespace quorbel
