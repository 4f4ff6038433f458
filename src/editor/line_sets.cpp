/*
 * Rebuilds a set of line indices with its tail shifted by one, leaving smaller indices alone.
 */
#include "editor/line_sets.hpp"

namespace quorbel {

namespace {

void shift_after(std::set<int>& set, int first, int delta) {
    std::set<int> out(set.begin(), set.lower_bound(first));
    for (auto it = set.lower_bound(first); it != set.end(); ++it) out.insert(out.end(), *it + delta);
    set = std::move(out);
}

}  // namespace

void renumber_for_inserted_line(std::set<int>& set, int k) { shift_after(set, k + 1, 1); }

void renumber_for_removed_line(std::set<int>& set, int r) {
    // Erased first, since shift_after would keep r, which now names the next line.
    set.erase(r);
    shift_after(set, r + 1, -1);
}

}  // namespace quorbel
