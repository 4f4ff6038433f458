// Where a search term stands in a line: the exact, case-sensitive matches that find steps
// between and replace all replaces, looked up fast enough to cross a novel in one step.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "document/line.hpp"

namespace quorbel {

// The column of the first occurrence of term that begins at or after `from`, as
// std::u32string_view::find gives it; npos when there is none.
std::size_t next_occurrence(std::u32string_view line, std::u32string_view term, std::size_t from = 0);

// The column of the last occurrence of term that begins at or before `at_most`, as
// std::u32string_view::rfind gives it; npos when there is none.
std::size_t prev_occurrence(std::u32string_view line, std::u32string_view term,
                            std::size_t at_most = std::u32string_view::npos);

// The same in a document line, however it is stored: an occurrence may straddle two chunks.
std::size_t next_occurrence(const Line& line, std::u32string_view term, std::size_t from = 0);
std::size_t prev_occurrence(const Line& line, std::u32string_view term, std::size_t at_most = std::u32string_view::npos);

inline std::size_t next_occurrence(const std::u32string& line, std::u32string_view term, std::size_t from = 0) {
    return next_occurrence(std::u32string_view(line), term, from);
}
inline std::size_t prev_occurrence(const std::u32string& line, std::u32string_view term,
                                   std::size_t at_most = std::u32string_view::npos) {
    return prev_occurrence(std::u32string_view(line), term, at_most);
}

}  // namespace quorbel
