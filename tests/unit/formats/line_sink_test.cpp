#include "formats/line_sink.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorbel {
namespace {

// A reader hands over span lists only for the lines that have them; whichever lines those
// are, each list stands beside its own line, and none is kept past the last line with spans.
TEST(LineSink, EachLineKeepsItsOwnSpans) {
    const SpanList bold{{0, 1, FMT_BOLD}};
    const SpanList italic{{1, 2, FMT_ITALIC}};
    const struct {
        const char* what;
        std::vector<SpanList> spans;
        std::size_t lists;
    } cases[] = {
        {"none", {{}, {}, {}}, 0},
        {"first", {bold, {}, {}}, 1},
        {"last", {{}, {}, italic}, 3},
        {"apart", {{}, bold, {}, {}, italic, {}}, 5},
        {"all", {bold, italic}, 2},
    };
    for (const auto& c : cases) {
        LineSink sink;
        for (const SpanList& spans : c.spans) {
            sink.charge(2);
            sink.add_line(U"ab", spans);
        }
        const DocumentContent doc = sink.finish();
        ASSERT_EQ(doc.lines.size(), c.spans.size()) << c.what;
        ASSERT_EQ(doc.fmt_lines.size(), c.lists) << c.what;
        for (std::size_t i = 0; i < c.lists; ++i) EXPECT_EQ(doc.fmt_lines[i].get(), c.spans[i]) << c.what << " line " << i;
        EXPECT_EQ(doc.length, 3 * c.spans.size() - 1) << c.what;
    }
}

}  // namespace
}  // namespace quorbel
