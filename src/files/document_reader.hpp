// Reading a document by its name: plain text for the plain-text extensions, OpenDocument Text
// for every other name.
#pragma once

#include "editor/format_span.hpp"

#include <string>

namespace quorbel {

// Only a regular file (a link to one included) is read: a directory, FIFO or device would hang
// or mislead the readers, so it throws FormatError as an unreadable file does.
DocumentContent read_document(const std::string& path);

}  // namespace quorbel
