/*
 * Checks a gap vector by making the same edits on it and on a plain std::vector, then comparing
 * the two. A step names one edit, and one function carries it out on both sides, so the plain
 * vector serves as the expected result. Fixed cases place the gap before, inside and after the
 * edited stretch, and a long seeded run mixes edits at random positions. The last tests cover
 * other element types, the release of erased elements and the standard binary searches over the
 * iterators.
 */
#include "core/gap_vector.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quorbel {
namespace {

// The operation the gap vector uses to add a shift amount to a value. The model in apply does the
// same with plain +=, so the two must stay in agreement.
struct AddTo {
    int operator()(int v, int d) const { return v + d; }
};
using Positions = GapVector<int, AddTo>;

// Reads through for_each, which leaves indexing and iterators to be compared separately.
std::vector<int> values(const Positions& g) {
    std::vector<int> out;
    g.for_each([&](int v) { out.push_back(v); });
    return out;
}

// One step on both a gap vector and a plain vector that models it.
struct Step {
    // The random test casts a number from 0 to 5 to this type, so a new kind also needs a larger
    // range there.
    enum Kind { Insert, Erase, Replace, Shift, Set, Modify } kind;
    std::size_t pos;
    std::size_t count;  // erased, replaced or modified
    std::vector<int> with;  // inserted or put in; for Shift and Set, the amount or value first
};

void apply(Positions& g, std::vector<int>& model, const Step& s) {
    const auto at = model.begin() + static_cast<std::ptrdiff_t>(s.pos);
    switch (s.kind) {
    case Step::Insert:
        g.insert(s.pos, s.with.begin(), s.with.end());
        model.insert(at, s.with.begin(), s.with.end());
        break;
    case Step::Erase:
        g.erase(s.pos, s.count);
        model.erase(at, at + static_cast<std::ptrdiff_t>(s.count));
        break;
    case Step::Replace:
        g.replace(s.pos, s.count, s.with.begin(), s.with.end());
        model.erase(at, at + static_cast<std::ptrdiff_t>(s.count));
        // The erase has made at invalid, so the position is worked out again from the start.
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(s.pos), s.with.begin(), s.with.end());
        break;
    case Step::Shift:
        g.shift_from(s.pos, s.with[0]);
        for (auto it = at; it != model.end(); ++it) *it += s.with[0];
        break;
    case Step::Set:
        g.set(s.pos, s.with[0]);
        *at = s.with[0];
        break;
    case Step::Modify:
        // modify takes the end of its range, where erase and replace take a count.
        g.modify(s.pos, s.pos + s.count, [&](int& v) { v += s.with[0]; });
        for (auto it = at; it != at + static_cast<std::ptrdiff_t>(s.count); ++it) *it += s.with[0];
        break;
    }
}

TEST(GapVector, StepsReadBackAsAPlainVectorWould) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // For the case that sets values on either side of a shifted gap, the shift gives 0 1 2 3 14 15
    // 16 17 18 19 and the two sets give 0 1 -5 3 14 15 16 -6 18 19. A set value must read back as
    // given, without the earlier shift added.
    const std::vector<Case> cases = {
        {"insert at the gap, then again where it stopped", {{Step::Insert, 3, 0, {7, 8}}, {Step::Insert, 5, 0, {9}}}},
        {"erase at the gap, then the values before it", {{Step::Erase, 4, 2, {}}, {Step::Erase, 1, 2, {}}}},
        {"gap moves back, then forward past its old place", {{Step::Insert, 8, 0, {1}}, {Step::Insert, 1, 0, {2}}, {Step::Erase, 9, 1, {}}}},
        {"shift after an insertion before the shifted values", {{Step::Insert, 2, 0, {50}}, {Step::Shift, 3, 0, {1}}}},
        {"shifted values cross the gap both ways", {{Step::Shift, 5, 0, {100}}, {Step::Insert, 1, 0, {-1}}, {Step::Insert, 9, 0, {-2}}, {Step::Shift, 0, 0, {-3}}}},
        {"set on either side of a shifted gap", {{Step::Shift, 4, 0, {10}}, {Step::Set, 2, 0, {-5}}, {Step::Set, 7, 0, {-6}}}},
        {"replace by more, by fewer and by as many", {{Step::Replace, 2, 2, {1, 2, 3}}, {Step::Replace, 0, 3, {4}}, {Step::Replace, 6, 2, {5, 6}}}},
        {"erase everything, then fill from the start", {{Step::Erase, 0, 10, {}}, {Step::Insert, 0, 0, {1, 2}}, {Step::Shift, 1, 0, {5}}}},
        {"an insertion larger than the room", {{Step::Insert, 5, 0, std::vector<int>(300, 4)}, {Step::Shift, 200, 0, {1}}, {Step::Erase, 0, 250, {}}}},
        {"shift at the end changes nothing", {{Step::Shift, 10, 0, {9}}, {Step::Insert, 10, 0, {1}}}},
        {"erase a stretch that holds the gap", {{Step::Shift, 5, 0, {20}}, {Step::Erase, 2, 6, {}}, {Step::Insert, 2, 0, {7}}}},
        {"erase a stretch before a gap far after it", {{Step::Shift, 9, 0, {20}}, {Step::Erase, 1, 3, {}}}},
        {"modify across a shifted gap", {{Step::Shift, 5, 0, {20}}, {Step::Modify, 2, 6, {1000}}}},
    };
    for (const Case& c : cases) {
        std::vector<int> model{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        auto g = Positions(std::vector<int>(model));
        for (const Step& s : c.steps) apply(g, model, s);
        EXPECT_EQ(values(g), model) << c.name;
        // A wrong size ends the test here, before the loop indexes the gap vector.
        ASSERT_EQ(g.size(), model.size()) << c.name;
        for (std::size_t i = 0; i < model.size(); ++i) EXPECT_EQ(g[i], model[i]) << c.name << " at " << i;
        EXPECT_TRUE(std::equal(g.begin(), g.end(), model.begin(), model.end())) << c.name;
    }
}

TEST(GapVector, RandomStepsFarApartMatchAPlainVector) {
    // The fixed seed repeats the same steps on each run, so a reported step number can be reached
    // again.
    std::mt19937 rng(7);
    std::vector<int> model;
    for (int i = 0; i < 500; ++i) model.push_back(i);
    Positions g(model.begin(), model.end());
    for (int step = 0; step < 3000; ++step) {
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % (n + 1)); };
        Step s{static_cast<Step::Kind>(rng() % 6), pick(model.size()), 0, {}};
        // There is no value to set at the end, while a shift from there is valid and also reads
        // with[0].
        if (s.kind == Step::Set && s.pos == model.size()) s.kind = Step::Shift;
        if (s.kind == Step::Erase || s.kind == Step::Replace || s.kind == Step::Modify)
            s.count = std::min(s.kind == Step::Erase && rng() % 8 == 0 ? pick(100) : pick(4), model.size() - s.pos);
        // Insert and Replace may get no values at all. The others get one, because apply reads
        // with[0] for Shift, Set and Modify.
        const std::size_t added = s.kind == Step::Insert || s.kind == Step::Replace ? pick(5) : 1;
        for (std::size_t k = 0; k < added; ++k) s.with.push_back(static_cast<int>(rng() % 1000) - 500);
        apply(g, model, s);
        ASSERT_EQ(values(g), model) << "step " << step;
    }
}

TEST(GapVector, HalvesHoldEveryValueInOrder) {
    GapVector<std::string> g(std::vector<std::string>{"a", "b", "c", "d"});
    const std::vector<std::string> put{"x", "y"};
    // The insertion gives a b x y c d, and the erase then removes the a.
    g.insert(2, put.begin(), put.end());
    g.erase(0, 1);
    std::vector<std::string> seen;
    for (std::span<const std::string> half : g.halves()) seen.insert(seen.end(), half.begin(), half.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "x", "y", "c", "d"}));
    EXPECT_EQ(g, seen);
    g[1] = "z";
    EXPECT_EQ(g[1], "z");
}

TEST(GapVector, ErasedValuesAreLetGoAtOnce) {
    auto held = std::make_shared<int>(1);
    GapVector<std::shared_ptr<int>> g(std::vector<std::shared_ptr<int>>{nullptr, held, nullptr});
    g.erase(1, 1);
    // A count of 1 means held is the sole owner. A copy left behind in the vector's spare room
    // would keep it at 2.
    EXPECT_EQ(held.use_count(), 1);
    g.insert(0, 1, held);
    g.clear();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_TRUE(g.empty());
}

TEST(GapVector, BinarySearchOverShiftedValues) {
    Positions g(std::vector<int>{0, 2, 4, 6, 8});
    g.shift_from(2, 10);  // 0 2 14 16 18
    // Puts in one 5, giving 0 2 5 14 16 18, so both searches below stop at index 3.
    g.insert(2, 1, 5);
    EXPECT_EQ(std::lower_bound(g.begin(), g.end(), 14) - g.begin(), 3);
    EXPECT_EQ(std::upper_bound(g.begin(), g.end(), 5) - g.begin(), 3);
}

}  // namespace
}  // namespace quorbel
