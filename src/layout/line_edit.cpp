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

}  // namespace quorbel
