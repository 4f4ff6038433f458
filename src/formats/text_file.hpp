// Plain UTF-8 text documents (.txt, .md, .fountain): no formatting, no page breaks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_stamp.hpp"
#include "document/format_span.hpp"
#include "document/storage_sizes.hpp"
#include "formats/line_source.hpp"

namespace quorbel {

// Undecodable bytes become U+FFFD; every common line-break convention separates lines; an
// empty file is one empty line. Throws FormatError when the file cannot be read.
DocumentContent read_text_file(const std::string& path);

// The document that the bytes of a text file give, as read_text_file reads them.
DocumentContent decode_text(std::string_view bytes);

// The bytes the readers take at a time: the first block of a text ends here.
inline constexpr std::size_t TEXT_BLOCK = storage_sizes::READ_BLOCK;

// Lines joined by line feeds, no line feed after the last, written atomically.
// Throws FormatError when the file cannot be written or the lines are past the document
// limit; the old file is then intact. `written`, when given, receives the stamp of the file
// as written, if known.
void write_text_file(const LineSource& lines, const std::string& dest_path,
                     std::optional<FileStamp>* written = nullptr);
void write_text_file(const std::vector<std::u32string>& lines, const std::string& dest_path);

}  // namespace quorbel
