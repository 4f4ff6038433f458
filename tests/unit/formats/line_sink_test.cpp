#include "formats/line_sink.hpp"

#include <gtest/gtest.h>

#include "formats/format_error.hpp"
#include "support/line_texts.hpp"

#include <string>
#include <vector>

namespace quorbel {
namespace {

using testing::texts;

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

TEST(LineSink, RepeatedLinesKeepTheirSpansAndBreaksAndStayWithinTheLimit) {
    const SpanList bold{{0, 1, FMT_BOLD}};
    LineSink sink(11);
    sink.charge(1);
    sink.add_line(U"a");
    sink.charge(2);
    sink.add_page_break();
    sink.add_line(U"bc", bold);
    sink.charge(1);
    sink.add_line(U"d");
    sink.repeat_lines(1, 1);  // each copy costs its characters and two line breaks: 5
    // One more copy would pass the limit: it is refused whole, and nothing of it stored.
    EXPECT_THROW(sink.repeat_lines(1, 1), FormatError);
    sink.repeat_lines(5, 3);  // nothing from there on
    const DocumentContent doc = sink.finish();
    EXPECT_EQ(texts(doc.lines), (std::vector<std::u32string>{U"a", U"bc", U"d", U"bc", U"d"}));
    ASSERT_EQ(doc.fmt_lines.size(), 4u);
    EXPECT_EQ(doc.fmt_lines[1].get(), bold);
    EXPECT_TRUE(doc.fmt_lines[2].empty());
    EXPECT_EQ(doc.fmt_lines[3].get(), bold);
    EXPECT_EQ(doc.pagebreak_lines, (std::set<int>{1, 3}));
    EXPECT_EQ(doc.length, 11u);
}

}  // namespace
}  // namespace quorbel
