#include "layout/line_edit.hpp"

#include <algorithm>

namespace quorbel {

EditedStretch edited_stretch(const Line& before, const Line& after) {
    const std::size_t a = before.size();
    const std::size_t b = after.size();
    if (before.same(after)) return {a, a, b};
    // Chunks the edit did not touch are shared by both lines and skipped unread.
    const std::size_t from = common_prefix(before, after);
    const std::size_t tail = common_suffix(before, after, std::min(a, b) - from);
    return {from, a - tail, b - tail};
}

LineEdit LineEdit::composed(const LineEdit& first, const LineEdit& then) {
    // What lies before both stretches, and after both, is the same in the first line and the last.
    const std::size_t old_size = first.was.size();
    const std::size_t tail = std::min(old_size - first.stretch.old_end, then.new_size - then.stretch.new_end);
    return {first.was, then.new_size,
            {std::min(first.stretch.from, then.stretch.from), old_size - tail, then.new_size - tail}};
}

void note_change(std::optional<LineChange>& pending, std::optional<LineEdit>& pending_edit, const LineChange& change,
                 const LineEdit* edit) {
    const bool one_line = edit && change.hi - change.lo == 1 && change.count == 1;
    if (!pending) {
        if (one_line) pending_edit = *edit;
    } else if (one_line && pending_edit && pending->lo == change.lo) {
        pending_edit = LineEdit::composed(*pending_edit, *edit);
    } else {
        pending_edit.reset();
    }
    pending = pending ? merged(*pending, change) : change;
}

}  // namespace quorbel
