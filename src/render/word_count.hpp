// Words of the document for the status bar: a word is a run of characters that are not white space.
#pragma once

#include "editor/shared.hpp"

#include <string_view>
#include <vector>

namespace quorbel {

int count_words(std::u32string_view line);

// The document's word count, kept between frames per line handle: a frame recounts only the
// lines whose handles changed, so a large document costs a pass over its handles, not its text.
class WordCounts {
public:
    long long total(const std::vector<Line>& lines);

private:
    std::vector<Line> counted_;  // the handles behind counts_; held so that none is reused meanwhile
    std::vector<int> counts_;
    long long total_ = 0;
};

// 1234567 as "1,234,567".
std::u32string group_thousands(long long n);

}  // namespace quorbel
