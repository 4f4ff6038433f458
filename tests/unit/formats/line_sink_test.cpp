#include "formats/line_sink.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorbel {
namespace {

// A reader hands over span lists only for the lines that have them; whichever lines those
// are, the document gets one list per line, each beside its own line.
TEST(LineSink, EachLineKeepsItsOwnSpans) {
    const SpanList bold{{0, 1, FMT_BOLD}};
    const SpanList italic{{1, 2, FMT_ITALIC}};
    const struct {
        const char* what;
        std::vector<SpanList> spans;
    } cases[] = {
        {"none", {{}, {}, {}}},
        {"first", {bold, {}, {}}},
        {"last", {{}, {}, italic}},
        {"apart", {{}, bold, {}, {}, italic, {}}},
        {"all", {bold, italic}},
    };
    for (const auto& c : cases) {
        LineSink sink;
        for (const SpanList& spans : c.spans) {
            sink.charge(2);
            sink.add_line(U"ab", spans);
        }
        const DocumentContent doc = sink.finish();
        ASSERT_EQ(doc.lines.size(), c.spans.size()) << c.what;
        ASSERT_EQ(doc.fmt_lines.size(), c.spans.size()) << c.what;
        for (std::size_t i = 0; i < c.spans.size(); ++i) EXPECT_EQ(doc.fmt_lines[i].get(), c.spans[i]) << c.what << " line " << i;
    }
}

}  // namespace
}  // namespace quorbel
