// Word wrap for the scrolling viewer: lines cut at spaces into rows of at most a given number of cells.
#pragma once

#include <string>
#include <vector>

namespace quorbel {

// Spaces between words stay as typed while they fit; leading spaces and the spaces at a break are
// dropped; a word longer than `width` gets a row of its own, uncut. An empty line gives an empty
// row, a line of spaces only gives none.
std::vector<std::u32string> wrap_words(const std::vector<std::u32string>& lines, int width);

}  // namespace quorbel
