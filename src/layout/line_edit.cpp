#include "layout/line_edit.hpp"

#include <algorithm>

namespace quorbel {

EditedStretch edited_stretch(const Line& before, const Line& after) {
    const std::size_t a = before.size();
    const std::size_t b = after.size();
    if (before.same(after)) return {a, a, b};
    const std::size_t shorter = std::min(a, b);
    std::size_t from = 0;
    while (from < shorter && before[from] == after[from]) ++from;
    std::size_t tail = 0;
    while (tail < shorter - from && before[a - 1 - tail] == after[b - 1 - tail]) ++tail;
    return {from, a - tail, b - tail};
}

}  // namespace quorbel
