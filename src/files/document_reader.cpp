/*
 * Checks the path with a single stat, then lets the name choose the reader.
 */
#include "files/document_reader.hpp"

#include "files/path_names.hpp"
#include "formats/format_error.hpp"
#include "formats/odt_reader.hpp"
#include "formats/text_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace quorbel {

DocumentContent read_document(const std::string& path, FileStamp* file) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw FormatError(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) throw FormatError(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) throw FormatError("Not a regular file");
    // Stamped before reading, so a change made during the read cannot pass for the state that was
    // read.
    if (file) *file = FileStamp::of(st);
    return is_plain_text_path(path) ? read_text_file(path) : read_odt_body(path);
}

}  // namespace quorbel
