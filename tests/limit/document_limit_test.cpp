// Whatever the editor may hold within the one document limit is saved and opened again
// identically, in both file formats; one character more is refused when read.
#include <gtest/gtest.h>

#include "core/document_limit.hpp"
#include "formats/format_error.hpp"
#include "formats/odt_package.hpp"
#include "formats/odt_reader.hpp"
#include "formats/odt_writer.hpp"
#include "formats/text_file.hpp"
#include "odt_fixture.hpp"
#include "support/peak_memory.hpp"

namespace quorbel {
namespace {

using testing::TempDir;

// Lines of `width` characters made of `pattern` up to exactly the limit, every third one with
// a bold and an italic span, a page break every thousand lines.
DocumentContent at_limit(std::size_t width, std::u32string_view pattern) {
    DocumentContent doc;
    doc.lines.clear();
    doc.fmt_lines.clear();
    std::size_t left = DOCUMENT_MAX_CHARS + 1;  // as if a line break stood before the first line
    while (left > 1) {
        const std::size_t n = std::min(width, left - 1);
        left -= n + 1;
        std::u32string line;
        line.reserve(n);
        while (line.size() < n) line += pattern.substr(0, std::min(pattern.size(), n - line.size()));
        // A line ends on a letter, as a line read back never ends in collapsed white space.
        line.back() = U'x';
        SpanList spans;
        if (doc.lines.size() % 3 == 0 && n >= 8) spans = {{0, 3, FMT_BOLD}, {5, static_cast<int>(n), FMT_ITALIC}};
        if (doc.lines.size() % 1000 == 0) doc.pagebreak_lines.insert(static_cast<int>(doc.lines.size()));
        doc.lines.push_back(std::move(line));
        doc.fmt_lines.push_back(std::move(spans));
    }
    if (left == 1) doc.lines.set(doc.lines.size() - 1, doc.lines.back().str() + U'z');  // no room for another line: the last one takes it
    return doc;
}

void expect_same(const DocumentContent& a, const DocumentContent& b) {
    ASSERT_EQ(a.lines.size(), b.lines.size());
    EXPECT_TRUE(a.lines == b.lines);
    EXPECT_TRUE(a.fmt_lines == b.fmt_lines);
    EXPECT_EQ(a.pagebreak_lines, b.pagebreak_lines);
}

void expect_too_large(const std::string& path, bool odt) {
    try {
        odt ? read_odt_body(path) : read_text_file(path);
        ADD_FAILURE() << path << " was read past the limit";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "the document is larger than 20,000,000 characters");
    }
}

TEST(DocumentLimit, AMillionShortLinesAtTheLimitRoundTrip) {
    const DocumentContent doc = at_limit(19, U"short line of text ");
    ASSERT_EQ(joined_length(doc.lines), DOCUMENT_MAX_CHARS);
    TempDir dir;
    const std::string odt = dir / "limit.odt";
    write_odt(DocumentLines(doc.lines, &doc.fmt_lines), odt, "", &doc.pagebreak_lines);
    expect_same(read_odt_body(odt), doc);
    // A re-save reads the old body only to skip it, however many elements it holds.
    write_odt(DocumentLines(doc.lines, &doc.fmt_lines), odt, odt, &doc.pagebreak_lines);
    expect_same(read_odt_body(odt), doc);

    const std::string txt = dir / "limit.txt";
    write_text_file(DocumentLines(doc.lines), txt);
    EXPECT_TRUE(read_text_file(txt).lines == doc.lines);
    testing::append_file(txt, "y");
    expect_too_large(txt, false);
}

// Short lines of accented letters are read in place too, and counted in characters, not in
// the bytes they were read as.
TEST(DocumentLimit, AMillionShortAccentedLinesAtTheLimitReadAsTextAndOneCharacterMoreIsRefused) {
    const DocumentContent doc = at_limit(19, U"short l\u00EDne of t\u00E9xt ");
    ASSERT_EQ(joined_length(doc.lines), DOCUMENT_MAX_CHARS);
    TempDir dir;
    const std::string txt = dir / "limit.txt";
    write_text_file(DocumentLines(doc.lines), txt);
    EXPECT_TRUE(read_text_file(txt).lines == doc.lines);
    testing::append_file(txt, "y");
    expect_too_large(txt, false);
}

TEST(DocumentLimit, LongParagraphsAtTheLimitRoundTripAndOneCharacterMoreIsRefused) {
    DocumentContent doc = at_limit(3'000'000, U"Tab\there, two  spaces, & <caf\u00E9> \U0001F600 end ");
    ASSERT_EQ(joined_length(doc.lines), DOCUMENT_MAX_CHARS);
    TempDir dir;
    const std::string odt = dir / "limit.odt";
    write_odt(DocumentLines(doc.lines, &doc.fmt_lines), odt, "", &doc.pagebreak_lines);
    expect_same(read_odt_body(odt), doc);

    // One character more is refused by the writer, and read from a package that another
    // program wrote with it.
    doc.lines.set(doc.lines.size() - 1, doc.lines.back().str() + U'y');
    try {
        write_odt(DocumentLines(doc.lines, &doc.fmt_lines), odt, "", &doc.pagebreak_lines);
        ADD_FAILURE() << "written past the limit";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "the document is larger than 20,000,000 characters");
    }
    std::string content = testing::member(testing::read_file(odt), "content.xml");
    content.insert(content.rfind("</text:p>"), "y");
    testing::write_file(odt, testing::make_odt(content));
    expect_too_large(odt, true);
}

TEST(DocumentLimit, TheContentCapHoldsTheWritersDensestOutput) {
    // Every character in a span of its own format, among the characters that cost most.
    const std::u32string chars = U"\t &<\U0001F600";
    std::u32string line;
    SpanList spans;
    for (int i = 0; i < 10'000; ++i) {
        line += chars[static_cast<std::size_t>(i) % chars.size()];
        spans.push_back({i, i + 1, 1 + i % 3});
    }
    const std::vector<std::u32string> lines{line, U"", line};
    const std::vector<SpanList> fmt{spans, {}, spans};
    const std::set<int> breaks{0, 1, 2};
    TempDir dir;
    write_odt(lines, dir / "dense.odt", "", &fmt, &breaks);
    write_odt({U""}, dir / "empty.odt");
    const std::string package = testing::read_file(dir / "dense.odt");
    const std::size_t frame = testing::member(testing::read_file(dir / "empty.odt"), "content.xml").size();
    const std::size_t content = testing::member(package, "content.xml").size();
    EXPECT_LE(content, ODT_MAX_BYTES_PER_CHAR * joined_length(lines) + frame);
    EXPECT_GT(content, (ODT_MAX_BYTES_PER_CHAR - 10) * joined_length(lines));
}

// Markup costs what the text it carries could cost: as dense as the writer's densest output
// it is read until the text passes the limit, and markup without text is refused early.
TEST(DocumentLimit, MarkupIsReadAsFarAsItsTextAllows) {
    const std::string doc = testing::content_xml("<text:p>@</text:p>");
    const std::string head = doc.substr(0, doc.find('@')), tail = doc.substr(doc.find('@') + 1);
    // One character in every 64 bytes, through more than a GiB.
    const std::string dense = "x<text:span text:style-name=\"" + std::string(32, 'T') + "\"/>";
    ASSERT_EQ(dense.size(), 64u);
    const int dense_mib = static_cast<int>(DOCUMENT_MAX_CHARS * dense.size() >> 20) + 1;
    const struct {
        std::string package;
        std::string error_start;
    } cases[] = {
        {testing::zip_of({testing::deflate_repeating("content.xml", head, dense, dense_mib, tail)}),
         "the document is larger than 20,000,000 characters"},
        {testing::make_zip_bomb("content.xml", static_cast<int>(ODT_MAX_CONTENT_SIZE >> 20) + 1, "<r>",
                                "<!--" + std::string(65529, 'x') + "-->"),
         "content.xml: too much markup for its text: line 1, column "},
    };
    TempDir dir;
    for (const auto& c : cases) {
        testing::write_file(dir / "doc.odt", c.package);
        const std::size_t before = testing::reset_peak_memory();
        try {
            read_odt_body(dir / "doc.odt");
            ADD_FAILURE() << c.error_start;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error_start, 0), 0u) << e.what();
        }
        EXPECT_LT(testing::peak_memory() - before, std::size_t{600} << 20) << c.error_start;
    }
}

}  // namespace
}  // namespace quorbel
