// The pieces of a document path that several commands decide by: the name shown to the user,
// the extension that picks the file format, whether that format is plain text, and the joins and
// parents the file browser walks by.
#pragma once

#include <array>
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

// The four extensions a document can have, as listed and inserted.
inline constexpr std::array<std::string_view, 4> DOCUMENT_EXTENSIONS = {".odt", ".txt", ".md", ".fountain"};

// Whether the lower-cased name ends with one of DOCUMENT_EXTENSIONS; this looks at the whole
// name, so ".md" alone passes although it has no extension.
bool has_document_suffix(std::string_view name);

// A named document whose extension is a plain-text one; an untitled or empty path is not.
bool is_plain_text_path(std::string_view path);

// `dir` and `name` with one "/" between them (none after a trailing "/"); a name that begins
// with "/" stands alone. Nothing is normalised.
std::string join_path(std::string_view dir, std::string_view name);

// The path up to its last "/", that "/" dropped unless nothing else is left: the parent of
// "/home" and of "/" is "/". A path without "/" is its own parent.
std::string parent_directory(std::string_view path);

}  // namespace quorbel
