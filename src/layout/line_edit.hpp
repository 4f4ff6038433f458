// What an edit of one line changed in it, found by comparing the line before and after, so
// that what follows the line (its rows, its word count) is redone only where it changed.
#pragma once

#include "document/document.hpp"
#include "document/line.hpp"

#include <cstddef>
#include <optional>

namespace quorbel {

// The old line's [from, old_end) gave way to the new line's [from, new_end); the text before
// and after that stretch is the same in both.
struct EditedStretch {
    std::size_t from = 0;
    std::size_t old_end = 0;
    std::size_t new_end = 0;
};

EditedStretch edited_stretch(const Line& before, const Line& after);

// A line replaced by one line: its old text, the new one's length and the stretch that changed.
struct LineEdit {
    Line was;
    std::size_t new_size = 0;
    EditedStretch stretch;

    static LineEdit between(const Line& before, const Line& after) {
        return {before, after.size(), edited_stretch(before, after)};
    }
    // The edit that `first` and then `then`, an edit of the line `first` left, make together.
    // Its stretch covers both, so it may be longer than the one a comparison would find.
    static LineEdit composed(const LineEdit& first, const LineEdit& then);
};

// Adds `change` (with `edit`, when it replaced one line by one) to what a follower has not yet
// followed: the changes merge into one stretch, and the edit is kept only while every change
// so far edited that same line.
void note_change(std::optional<LineChange>& pending, std::optional<LineEdit>& pending_edit, const LineChange& change,
                 const LineEdit* edit);

}  // namespace quorbel
