// The pieces of a document path that several commands decide by: the name shown to the user,
// the extension that picks the file format, and whether that format is plain text.
#pragma once

#include <string>
#include <string_view>

namespace quorbel {

// The text after the last "/" (the whole path when it has none).
std::string base_name(std::string_view path);

// The lower-cased extension of the last path component, from its last dot on, "" when there is
// none. Dots that begin the name do not count: ".md" has none, "archive.tar.gz" has ".gz".
std::string file_extension(std::string_view path);

// ".txt", ".md" or ".fountain".
bool is_plain_text_extension(std::string_view ext);

// A named document whose extension is a plain-text one; an untitled or empty path is not.
bool is_plain_text_path(std::string_view path);

}  // namespace quorbel
