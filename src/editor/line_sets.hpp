// Sets of line indices (page breaks, folded headers) follow their lines when lines are
// inserted or removed.
#pragma once

#include <set>

namespace quorbel {

// A line was inserted after line k: every index past k moves down by one.
void renumber_for_inserted_line(std::set<int>& set, int k);
// Line r was removed: its own index leaves the set and every index past it moves up by one.
void renumber_for_removed_line(std::set<int>& set, int r);

}  // namespace quorbel
