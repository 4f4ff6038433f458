// Chapters: a line that begins with "# " heads a chapter that runs to the next such line.
#pragma once

#include <string>
#include <string_view>

#include "document/line.hpp"

namespace quorbel {

template <class Text>
bool is_chapter_header(const Text& line) {
    return line.size() >= 2 && line[0] == U'#' && line[1] == U' ';
}

// The header without "# " and without surrounding white space; "(untitled)" when nothing is left.
std::u32string chapter_title(const Line& header);

}  // namespace quorbel
