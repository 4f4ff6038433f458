// Words of the document for the status bar: a word is a run of characters that are not white space.
#pragma once

#include "editor/document.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace quorbel {

int count_words(std::u32string_view line);

// The document's word count, kept between frames as one count per line. It is told of every
// change of lines and recounts only the reported lines; anything unreported (another
// document) is announced with invalidate, and the next total counts every line.
class WordCounts {
public:
    long long total(const std::vector<Line>& lines);

    // Lines lo..hi-1 were replaced by new_count lines now at lo.
    void replaced(int lo, int hi, int new_count);
    // The lines may have changed anywhere: the next total counts them all.
    void invalidate() { synced_ = false; }

private:
    // Counts of counts_[first..old_last) give way to those of lines[first..new_last).
    void splice(const std::vector<Line>& lines, std::size_t first, std::size_t old_last, std::size_t new_last);

    bool synced_ = false;                // counts_ plus pending_ describe the lines
    std::optional<LineChange> pending_;  // what changed since the last total
    std::vector<int> counts_;
    long long total_ = 0;
};

}  // namespace quorbel
