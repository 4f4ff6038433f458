/*
 * Holds LineSet to the behaviour of a std::set<int> of line indexes: both get the same changes and
 * must end equal, first for chosen cases, then through a long random run. The plain set, moved by
 * follow_change, is the reference; expected values are not written out.
 */
#include "editor/document.hpp"
#include "editor/line_set.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace quorbel {
namespace {

// A line set follows changes of lines as a plain set does through follow_change, whether the
// changes come one after another in one place or far apart.
TEST(LineSet, FollowsChangesAsAPlainSetDoes) {
    struct Case {
        const char* name;
        std::set<int> start;
        std::vector<LineChange> changes;
    };
    const std::vector<Case> cases = {
        {"a split before every index", {2, 5, 9}, {{1, 2, 2}}},
        {"a join removes the index of the joined line", {2, 5, 9}, {{4, 6, 1}}},
        {"a change after the last index", {2, 5}, {{7, 8, 3}}},
        {"splits far apart, then joins back", {0, 10, 20, 30, 40}, {{35, 36, 2}, {1, 2, 2}, {36, 38, 1}, {2, 4, 1}}},
        {"everything replaced by nothing", {0, 3, 6}, {{0, 7, 0}}},
        {"an insertion at an index keeps it after the new lines", {4}, {{4, 4, 3}}},
    };
    for (const Case& c : cases) {
        std::set<int> plain = c.start;
        LineSet set(c.start);
        for (const LineChange& ch : c.changes) {
            follow_change(plain, ch);
            set.follow(ch.lo, ch.hi, ch.count);
        }
        EXPECT_EQ(set, plain) << c.name;
    }
}

TEST(LineSet, RandomChangesInsertsAndErasesMatchAPlainSet) {
    std::mt19937 rng(3);
    std::set<int> plain;
    for (int i = 0; i < 300; i += 3) plain.insert(i);
    LineSet set(plain);
    int n = 300;
    for (int step = 0; step < 4000; ++step) {
        const int lo = static_cast<int>(rng() % static_cast<unsigned>(n + 1));
        switch (rng() % 3) {
        case 0: {
            const int hi = std::min(n, lo + static_cast<int>(rng() % 4));
            const int count = static_cast<int>(rng() % 4);
            follow_change(plain, {lo, hi, count});
            set.follow(lo, hi, count);
            // n follows the length of the imagined document, so lo and hi stay within it; with no
            // lines left, lo can only be 0.
            n += count - (hi - lo);
            break;
        }
        case 1:
            plain.insert(lo);
            set.insert(lo);
            break;
        default:
            plain.erase(lo);
            set.erase(lo);
        }
        ASSERT_EQ(set, plain) << "step " << step;
        ASSERT_EQ(set.contains(lo), plain.contains(lo)) << "step " << step;
    }
}

}  // namespace
}  // namespace quorbel
