// Words of the document for the status bar: a word is a run of characters that are not white space.
#pragma once

#include "document/document.hpp"
#include "layout/line_edit.hpp"

#include <concepts>
#include <optional>
#include <string_view>
#include <vector>

namespace quorbel {

int count_words(std::u32string_view line);
// The words that begin at positions [from, to] of a stored line, read piece by piece.
int words_beginning(const Line& line, std::size_t from, std::size_t to);
template <std::same_as<Line> L>  // a stored line, and nothing that merely converts to one
int count_words(const L& line) {
    return words_beginning(line, 0, line.size());
}

// The document's word count, kept between frames as one count per line. It is told of every
// change of lines and recounts only the reported lines; anything unreported (another
// document) is announced with invalidate, and the next total counts every line.
class WordCounts {
public:
    long long total(const LineStore& lines);

    // Lines lo..hi-1 were replaced by new_count lines now at lo. `edit` tells what changed in
    // a line replaced by one line: its count then follows from the stretch that changed.
    void replaced(int lo, int hi, int new_count, const LineEdit* edit = nullptr);
    // The lines may have changed anywhere: the next total counts them all.
    void invalidate() { synced_ = false; }

private:
    // Counts of counts_[first..old_last) give way to those of lines[first..new_last).
    void splice(const LineStore& lines, std::size_t first, std::size_t old_last, std::size_t new_last);

    bool synced_ = false;                // counts_ plus pending_ describe the lines
    std::optional<LineChange> pending_;  // what changed since the last total
    std::optional<LineEdit> edit_;       // what changed in the one line that pending_ replaced
    GapVector<int> counts_;  // with a gap at the last change, so new lines move no others
    long long total_ = 0;
};

}  // namespace quorbel
