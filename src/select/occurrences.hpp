// Where a search term stands in a line: the exact, case-sensitive matches that find steps
// between and replace all replaces, looked up fast enough to cross a novel in one step.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorbel {

// The column of the first occurrence of term that begins at or after `from`, as
// std::u32string_view::find gives it; npos when there is none.
std::size_t next_occurrence(std::u32string_view line, std::u32string_view term, std::size_t from = 0);

// The column of the last occurrence of term that begins at or before `at_most`, as
// std::u32string_view::rfind gives it; npos when there is none.
std::size_t prev_occurrence(std::u32string_view line, std::u32string_view term,
                            std::size_t at_most = std::u32string_view::npos);

}  // namespace quorbel
