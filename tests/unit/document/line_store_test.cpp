// The document's line store against a plain vector of the same lines: lines read in place and
// lines held as handles, changed anywhere, within a chunk and across several.
#include <gtest/gtest.h>

#include "document/line_store.hpp"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace quorbel {
namespace {

// Fills a store as a reader does: runs of views laid back to back in segments, with now and
// then a line of its own.
struct ReadLines {
    LineStore store;
    std::vector<Line> model;
    TextSegment segment;
    std::size_t used = 0;
    std::size_t run_first = 0;
    std::vector<std::uint16_t> run;  // the ends of the views not yet handed over

    // A line of `bytes`, after `skip` bytes that no line holds; the run goes to the store once
    // `run_length` views wait.
    void view(const std::string& bytes, std::size_t skip = 0, std::size_t run_length = 1) {
        if (skip > 0 || used + bytes.size() > TextSegment::ROOM) hand_over();
        if (used + skip + bytes.size() > TextSegment::ROOM) {
            segment = TextSegment();
            used = 0;
        }
        used += skip;
        if (run.empty()) run_first = used;
        std::memcpy(segment.bytes() + used, bytes.data(), bytes.size());
        used += bytes.size();
        run.push_back(static_cast<std::uint16_t>(used));
        model.push_back(Line::from_latin1(bytes));
        if (run.size() >= run_length) hand_over();
    }
    void held(const std::u32string& text) {
        hand_over();
        store.push_back(Line(text));
        model.emplace_back(text);
    }
    void hand_over() {
        store.push_back_views(segment, run_first, run.data(), run.size());
        run.clear();
    }
};

std::string word(std::mt19937& rng, std::size_t max) {
    std::string s(rng() % (max + 1), 'a');
    for (char& c : s) c = static_cast<char>('a' + rng() % 26);
    return s;
}

void expect_same(const LineStore& store, const std::vector<Line>& model, const std::string& what) {
    ASSERT_TRUE(store.check_invariant()) << what;
    ASSERT_EQ(store.size(), model.size()) << what;
    for (std::size_t i = 0; i < model.size(); ++i) ASSERT_TRUE(store[i] == model[i]) << what << " line " << i;
    std::size_t k = 0;
    store.for_each([&](const Line& line) { EXPECT_TRUE(line == model[k++]) << what; });
    EXPECT_EQ(k, model.size()) << what;
    std::vector<std::size_t> longer, expected;
    store.for_each_longer_than(5, [&](std::size_t i, const Line& line) {
        EXPECT_TRUE(line == model[i]) << what;
        longer.push_back(i);
    });
    for (std::size_t i = 0; i < model.size(); ++i)
        if (model[i].size() > 5) expected.push_back(i);
    EXPECT_EQ(longer, expected) << what;
}

TEST(LineStore, ReadLinesAreTheLinesWhereverTheyLie) {
    std::mt19937 rng(7);
    ReadLines r;
    for (int i = 0; i < 3 * static_cast<int>(LineStore::CHUNK) + 17; ++i) {
        // Now and then a line of its own, and bytes between lines that no line holds.
        if (i % 97 == 0)
            r.held(U"\u00FCber \u4E16\u754C " + std::u32string(i % 5, U'x'));
        else
            r.view(word(rng, i % 300 == 0 ? Line::MAX_FLAT : 12), i % 7 == 0 ? rng() % 9 : 0, 1 + rng() % 200);
    }
    r.hand_over();
    expect_same(r.store, r.model, "as read");
}

TEST(LineStore, ChangesAnywhereLeaveTheSameLinesAsAVector) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        ReadLines r;
        const int read = static_cast<int>(rng() % (3 * LineStore::CHUNK));
        for (int i = 0; i < read; ++i) i % 41 == 0 ? r.held(U"held " + std::u32string(i % 9, U'h')) : r.view(word(rng, 10), i % 5 == 0 ? 1 + i % 3 : 0, 1 + i % 70);
        r.hand_over();
        LineStore& store = r.store;
        std::vector<Line>& model = r.model;
        for (int step = 0; step < 300; ++step) {
            const std::size_t pos = model.empty() ? 0 : rng() % (model.size() + 1);
            const std::size_t left = model.size() - pos;
            // Mostly a line or two, as typing does; now and then a long stretch, which spans
            // chunks or overfills one.
            const bool big = rng() % 16 == 0;
            const std::size_t count = left == 0 ? 0 : rng() % std::min<std::size_t>(left + 1, big ? 3 * LineStore::CHUNK : 3);
            const std::size_t n = rng() % (big ? 2 * LineStore::CHUNK : 3);
            std::vector<Line> with;
            for (std::size_t k = 0; k < n; ++k) with.push_back(Line::from_latin1(word(rng, 9)));
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(pos), model.begin() + static_cast<std::ptrdiff_t>(pos + count));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(pos), with.begin(), with.end());
            store.replace(pos, count, std::move(with));
            const std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            ASSERT_TRUE(store.check_invariant() && store.size() == model.size()) << what;
            // Reading every line is the slow part: the neighbourhood of each change, and all of
            // them after a big one and now and then.
            for (std::size_t i = pos >= 3 ? pos - 3 : 0; i < std::min(model.size(), pos + n + 3); ++i) {
                ASSERT_TRUE(store[i] == model[i]) << what << " line " << i;
            }
            if (big || step % 50 == 0) {
                ASSERT_NO_FATAL_FAILURE(expect_same(store, model, what));
            }
        }
    }
}

TEST(LineStore, AReadLineOutlivesItsStoreAndAnEmptiedStoreTakesLinesAgain) {
    Line kept;
    {
        ReadLines r;
        r.view("kept after the store");
        kept = r.store[0];
        r.store.replace(0, 1, {});
        EXPECT_TRUE(r.store.empty());
        EXPECT_TRUE(r.store.check_invariant());
        r.store.push_back(Line(U"again"));
        EXPECT_TRUE(r.store == std::vector<Line>{Line(U"again")});
    }
    EXPECT_TRUE(kept == U"kept after the store");
}

}  // namespace
}  // namespace quorbel
