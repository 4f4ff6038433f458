// Writing the document as an OpenDocument Text package.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/file_stamp.hpp"
#include "document/format_span.hpp"
#include "formats/line_source.hpp"

namespace quorbel {

// One text:p per line, a text:span per formatted run, page breaks as a paragraph style.
// When `source_path` names an existing package (the caller passes the destination itself
// when a file is there), its automatic styles and every member other than mimetype,
// content.xml and meta.xml are kept, its manifest brought in line with the members written.
// The paragraphs stream into the compressed content.xml; the package is complete in memory
// before the destination is replaced atomically; on any failure (FormatError), lines past the
// document limit among them, the old file is intact. With `replace_unreadable_source`, a
// source that is no archive or whose content.xml cannot be read is replaced by a fresh
// package instead of failing the save. `written`, when given, receives the stamp of the file
// as written, if known.
void write_odt(const LineSource& lines, const std::string& dest_path, const std::string& source_path = "",
               const std::set<int>* pagebreak_lines = nullptr, bool replace_unreadable_source = false,
               std::optional<FileStamp>* written = nullptr);

void write_odt(const std::vector<std::u32string>& lines, const std::string& dest_path,
               const std::string& source_path = "", const std::vector<SpanList>* fmt_lines = nullptr,
               const std::set<int>* pagebreak_lines = nullptr);

}  // namespace quorbel
