// Several lines put in the place of one, as pasting and inserting a document do it.
#pragma once

#include "editor/shared.hpp"

#include <set>
#include <vector>

namespace quorbel {

// Line y is replaced by `new_lines` with their span lists `new_fmt` (as many, at least one).
// Page breaks after line y move down with their lines, one before line y stays before the
// first new line, and `added_breaks`, counted from the first new line, join them; any that
// would lie past the new lines is left out.
void splice_lines(std::vector<Line>& lines, std::vector<LineSpans>& fmt_lines, std::set<int>& pagebreak_lines, int y,
                  const std::vector<Line>& new_lines, const std::vector<LineSpans>& new_fmt,
                  const std::set<int>& added_breaks);

}  // namespace quorbel
