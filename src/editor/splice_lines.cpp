/*
 * Swaps one line for several in the text and span lists alike, then renumbers the page breaks to
 * match.
 */
#include "editor/splice_lines.hpp"

namespace quorbel {

void splice_lines(std::vector<Line>& lines, std::vector<LineSpans>& fmt_lines, std::set<int>& pagebreak_lines, int y,
                  const std::vector<Line>& new_lines, const std::vector<LineSpans>& new_fmt,
                  const std::set<int>& added_breaks) {
    const int n = static_cast<int>(new_lines.size());
    lines.erase(lines.begin() + y);
    lines.insert(lines.begin() + y, new_lines.begin(), new_lines.end());
    fmt_lines.erase(fmt_lines.begin() + y);
    fmt_lines.insert(fmt_lines.begin() + y, new_fmt.begin(), new_fmt.end());

    std::set<int> breaks;
    // One line left and n came, so with y = 2 and n = 3 a break at 5 moves to 7; one at y stays.
    for (int p : pagebreak_lines) breaks.insert(p > y ? p + n - 1 : p);
    for (int q : added_breaks)
        if (q >= 0 && q < n) breaks.insert(y + q);
    pagebreak_lines = std::move(breaks);
}

}  // namespace quorbel
