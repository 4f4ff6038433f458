// A breach of a precondition that would corrupt memory ends the program with a message, in
// every build, instead of reading or freeing what it must not.
#include <gtest/gtest.h>

#include "document/line.hpp"
#include "document/line_store.hpp"
#include "document/text_segment.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace quorbel {
namespace {

TEST(StorageChecks, ABrokenPreconditionEndsTheProgramWithAMessage) {
    // The threadsafe style starts the test binary anew for each death statement, so the child runs
    // this test from its beginning up to the breach.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto room = static_cast<std::uint16_t>(TextSegment::ROOM);
    const auto flat = static_cast<std::uint16_t>(Line::MAX_FLAT);
    const struct {
        const char* what;
        std::function<void(const TextSegment&, const TextSegment&)> breach;
    } cases[] = {
        {"a view of no bytes", [](const TextSegment& s, const TextSegment&) { Line::view(s, s.bytes(), 0); }},
        {"a view longer than a flat line", [](const TextSegment& s, const TextSegment&) { Line::view(s, s.bytes(), Line::MAX_FLAT + 1); }},
        {"a view past its segment's room",
         [](const TextSegment& s, const TextSegment&) { Line::view(s, s.bytes() + TextSegment::ROOM - 2, 4); }},
        {"a view of another segment's bytes", [](const TextSegment& s, const TextSegment& other) { Line::view(s, other.bytes(), 3); }},
        {"a run of views whose end lies before its start",
         [](const TextSegment& s, const TextSegment&) {
             const std::uint16_t ends[] = {5};
             LineStore().push_back_views(s, 10, ends, 1);
         }},
        {"a run of views past the segment's room",
         [room](const TextSegment& s, const TextSegment&) {
             // The run starts at room - 2 and ends at room + 1, a view of three bytes whose last
             // one lies outside. Its length is kept small so that the room is what it breaks.
             const std::uint16_t ends[] = {static_cast<std::uint16_t>(room + 1)};
             LineStore().push_back_views(s, room - 2, ends, 1);
         }},
        {"a view in a run longer than a flat line",
         [flat](const TextSegment& s, const TextSegment&) {
             // The first view, from 0 to 3, is valid. The second starts where that one ends and is
             // flat + 1 bytes long, so the check has to cover later views too.
             const std::uint16_t ends[] = {3, static_cast<std::uint16_t>(3 + flat + 1)};
             LineStore().push_back_views(s, 0, ends, 2);
         }},
    };
    const TextSegment segment, other;
    // The seven cases expect the same text on stderr, so the case name is what tells a failing one
    // apart.
    for (const auto& c : cases) EXPECT_DEATH(c.breach(segment, other), "broken precondition") << c.what;
}

}  // namespace
}  // namespace quorbel
