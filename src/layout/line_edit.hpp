// What an edit of one line changed in it, found by comparing the line before and after, so
// that what follows the line (its rows, its word count) is redone only where it changed.
#pragma once

#include "editor/line.hpp"

#include <cstddef>

namespace quorbel {

// The old line's [from, old_end) gave way to the new line's [from, new_end); the text before
// and after that stretch is the same in both.
struct EditedStretch {
    std::size_t from = 0;
    std::size_t old_end = 0;
    std::size_t new_end = 0;
};

EditedStretch edited_stretch(const Line& before, const Line& after);

}  // namespace quorbel
