/*
 * Checks LineSet against std::set<int>, taken as the right answer for line indices that must move
 * when lines are inserted, removed or replaced. One test runs short scripted changes, one covers
 * lists, ranges and erases, and the last mixes thousands of random operations. Each operation goes
 * to both sets, so a mismatch points at LineSet or at the small model written here.
 */
#include "document/document.hpp"
#include "document/line_set.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace quorbel {
namespace {

// What following a change means, spelled out on a plain set.
void follow_plain(std::set<int>& indices, const LineChange& change) {
    std::set<int> out;
    // Indices in [lo, hi) match neither branch and so are dropped. With {1, 2, 2} the delta is 1,
    // so {2, 5, 9} becomes {3, 6, 10}.
    for (const int i : indices)
        if (i < change.lo)
            out.insert(i);
        else if (i >= change.hi)
            out.insert(i + change.delta());
    indices = std::move(out);
}

// A line set follows changes of lines as a plain set does, whether the changes come one after
// another in one place or far apart.
TEST(LineSet, FollowsChangesAsAPlainSetDoes) {
    struct Case {
        const char* name;
        std::set<int> start;
        std::vector<LineChange> changes;
    };
    // Each change is {lo, hi, count}, in the numbering left by the changes before it. In the
    // fourth case 40 goes to 41, 42, 41 and back to 40, which is why the first split, made at 35,
    // is joined at 36.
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
            follow_plain(plain, ch);
            set.follow(ch.lo, ch.hi, ch.count);
        }
        EXPECT_EQ(set, plain) << c.name;
    }
}

TEST(LineSet, ListsRangesAndErasesActAsOnAPlainSet) {
    EXPECT_EQ((LineSet{7, 2, 7, 0}), (std::set<int>{0, 2, 7})) << "a list in any order, with repeats";

    LineSet set{3, 10};
    const std::vector<int> more = {1, 3, 5, 12};
    set.insert(more.begin(), more.end());
    EXPECT_EQ(set, (std::set<int>{1, 3, 5, 10, 12})) << "a range among the indices already there";

    EXPECT_EQ(set.erase(5), 1u);
    EXPECT_EQ(set.erase(5), 0u) << "an index not in the set";
    // The range is half-open: 3 and 10 go, 12 stays.
    set.erase_range(3, 12);
    EXPECT_EQ(set, (std::set<int>{1, 12})) << "the end of the range stays";
    set.erase_range(4, 4);
    EXPECT_EQ(set, (std::set<int>{1, 12})) << "an empty range";

    // Moves 1 and 12 to 6 and 17, so a shift left over after clear() would make the 4 inserted
    // below read as something else.
    set.follow(0, 0, 5);
    set.clear();
    EXPECT_TRUE(set.empty());
    set.insert(4);
    EXPECT_EQ(set, (std::set<int>{4})) << "no shift survives clearing";
}

TEST(LineSet, RandomChangesInsertsAndErasesMatchAPlainSet) {
    std::mt19937 rng(3);
    std::set<int> plain;
    for (int i = 0; i < 300; i += 3) plain.insert(i);
    LineSet set(plain);
    // The line count of an imagined document, kept in step with the changes so that lo can fall
    // anywhere up to and including its end.
    int n = 300;
    for (int step = 0; step < 4000; ++step) {
        const int lo = static_cast<int>(rng() % static_cast<unsigned>(n + 1));
        switch (rng() % 5) {
        case 0: {
            // Capped at n, so a change never removes more lines than exist and n cannot go
            // negative.
            const int hi = std::min(n, lo + static_cast<int>(rng() % 4));
            const int count = static_cast<int>(rng() % 4);
            follow_plain(plain, {lo, hi, count});
            set.follow(lo, hi, count);
            n += count - (hi - lo);
            break;
        }
        case 1:
            plain.insert(lo);
            set.insert(lo);
            break;
        case 2: {
            const int hi = lo + static_cast<int>(rng() % 8);
            plain.erase(plain.lower_bound(lo), plain.lower_bound(hi));
            set.erase_range(lo, hi);
            break;
        }
        case 3: {
            std::vector<int> some;
            // Ascending without repeats, 3 to 12 indices, some perhaps already in the set or past
            // n.
            for (int i = lo; i < lo + 12; i += 1 + static_cast<int>(rng() % 4)) some.push_back(i);
            plain.insert(some.begin(), some.end());
            set.insert(some.begin(), some.end());
            break;
        }
        default:
            plain.erase(lo);
            set.erase(lo);
        }
        // Stops at the first mismatch, since later steps build on this state.
        ASSERT_EQ(set, plain) << "step " << step;
        ASSERT_EQ(set.contains(lo), plain.contains(lo)) << "step " << step;
    }
}

}  // namespace
}  // namespace quorbel
