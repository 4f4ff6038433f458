// Reading a document by its name: plain text for the plain-text extensions, OpenDocument Text
// for every other name.
#pragma once

#include "core/file_stamp.hpp"
#include "document/format_span.hpp"

#include <string>

namespace quorbel {

// Only a regular file (a link to one included) is read: a directory, FIFO or device would hang
// or mislead the readers, so it throws FormatError as an unreadable file does. `file`, when
// given, receives the stamp of the file found there before it was read.
DocumentContent read_document(const std::string& path, FileStamp* file = nullptr);

}  // namespace quorbel
