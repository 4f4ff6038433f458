/*
 * Checks how paragraph markup becomes plain lines with format spans, and how such a line is cut
 * into runs again. A span is {start, end, format} with the end left out, counted in characters of
 * its line; in the format 1 is bold, 2 italic and 3 both. Most cases parse a small XML text into a
 * tree and hand its root to read_paragraph together with STYLES. One test skips the tree and feeds
 * a ParagraphReader by hand, which writes to a LineSink, so that the same data can arrive in
 * pieces of different sizes. The last test goes the other way, from spans to runs.
 */
#include "formats/text_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/format_error.hpp"
#include "formats/xml_tree.hpp"

namespace quorbel {
namespace {

// Each style sets only the flags it names; the others come from around it.
const TextStyleMap STYLES{{"B", {true, std::nullopt}},
                          {"I", {std::nullopt, true}},
                          {"Plain", {false, false}},
                          {"Unbold", {false, std::nullopt}},
                          {"Colour", {std::nullopt, std::nullopt}}};

// Puts the inner markup into one root element and reads that as a paragraph. The two flags are the
// format around the whole content, which a span can add to or take from; the tag allows a root
// other than text:p.
ParagraphLines read(const std::string& inner, bool bold = false, bool italic = false, std::string tag = "p") {
    // The root has to declare each prefix the cases use, because a name with an undeclared prefix
    // cannot be resolved to a namespace. A case that brings in a new prefix needs its declaration
    // added here.
    const XmlDocument doc = parse_xml(
        "<text:" + tag + R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
        R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" )"
        R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/" )"
        R"(xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" )"
        R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
        R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0">)" + inner + "</text:" + tag + ">");
    return read_paragraph(doc.root, bold, italic, &STYLES);
}

using Lines = std::vector<std::u32string>;

TEST(TextRuns, ParagraphContentToLinesAndSpans) {
    // Spans come as one list per line, so {{}} stands for one line without spans and {{}, {}} for
    // two. In the first row ab takes positions 0 and 1, which puts cd at {2, 4, 1}. A text:s
    // without a count is one space, 3 gives three and -2 none, hence "a b   cd"; " +1_0 " is read
    // as 10 and a full-width 2 as 2. A weight of 700 sets bold and 500 clears it even in a bold
    // paragraph; oblique sets italic, but Italic with a capital sets nothing.
    const struct {
        std::string xml;
        bool bold;
        Lines lines;
        std::vector<SpanList> spans;
    } cases[] = {
        {R"(ab<text:span text:style-name="B">cd</text:span>ef)", false, {U"abcdef"}, {{{2, 4, 1}}}},
        {"", false, {U""}, {{}}},
        {R"(<text:s text:c="0"/>)", false, {U""}, {{}}},
        {R"(a<text:s/>b<text:s text:c="3"/>c<text:s text:c="-2"/>d)", false, {U"a b   cd"}, {{}}},
        {R"(<text:s text:c=" +1_0 "/>)", false, {std::u32string(10, U' ')}, {{}}},
        {"<text:s text:c=\"\xEF\xBC\x92\"/>", false, {U"  "}, {{}}},
        {"<text:line-break/>", false, {U"", U""}, {{}, {}}},
        {"a<text:line-break/>", false, {U"a", U""}, {{}, {}}},
        {"a<text:line-break/>b<text:line-break/>c", false, {U"a", U"b", U"c"}, {{}, {}, {}}},
        // Character data white space collapses; text:s, text:tab and text:line-break do not.
        {"  a \n\t b  \r\n", false, {U"a b"}, {{}}},
        {"line one\nline two", false, {U"line one line two"}, {{}}},
        {R"(a <text:span> b</text:span> )", false, {U"a b"}, {{}}},
        {R"(<text:s/> a)", false, {U"  a"}, {{}}},
        {R"(a <text:tab/> b)", false, {U"a \t b"}, {{}}},
        {R"(a<text:span text:style-name="B"> </text:span>)", false, {U"a"}, {{}}},
        {R"(a<text:span text:style-name="B"> b</text:span>)", false, {U"a b"}, {{{1, 3, 1}}}},
        {R"(<text:span text:style-name="B">x<text:tab/>y</text:span>)", false, {U"x\ty"}, {{{0, 3, 1}}}},
        {R"(<text:span text:style-name="B">ab<text:line-break/>cd</text:span>)", false, {U"ab", U"cd"},
         {{{0, 2, 1}}, {{0, 2, 1}}}},
        // Span style names missing from the map fall back to their wording.
        {R"(<text:span text:style-name="MyBOLDItalicStyle">x</text:span>)", false, {U"x"}, {{{0, 1, 3}}}},
        {R"(<text:span text:style-name="Unknown">x</text:span>)", true, {U"x"}, {{{0, 1, 1}}}},
        {R"(<text:span text:style-name="I" fo:font-weight="normal">x</text:span>)", true, {U"x"}, {{{0, 1, 2}}}},
        {R"(<text:span text:style-name="I" fo:font-weight="bold">x</text:span>)", false, {U"x"}, {{{0, 1, 3}}}},
        {R"(<text:span fo:font-weight="normal">x</text:span>y)", true, {U"xy"}, {{{1, 2, 1}}}},
        {R"(<text:span fo:font-weight="700">x</text:span>)", false, {U"x"}, {{{0, 1, 1}}}},
        {R"(<text:span fo:font-weight="500">x</text:span>)", true, {U"x"}, {{}}},
        {R"(<text:span fo:font-style="oblique">x</text:span><text:span fo:font-style="Italic">y</text:span>)", false,
         {U"xy"}, {{{0, 1, 2}}}},
        // Other elements are transparent.
        {R"(<text:a>link</text:a> and <text:bookmark/>more)", false, {U"link and more"}, {{}}},
        {R"(<text:span text:style-name="B"><text:a>in</text:a>side</text:span>)", false, {U"inside"}, {{{0, 6, 1}}}},
        {"h\xC3\xA9 \xF0\x9F\x98\x80", false, {U"h\u00E9 \U0001F600"}, {{}}},
        {R"(<text:title>The title</text:title> field)", false, {U"The title field"}, {{}}},
    };
    for (const auto& c : cases) {
        const ParagraphLines got = read(c.xml, c.bold);
        EXPECT_EQ(got.lines, c.lines) << c.xml;
        EXPECT_EQ(got.spans, c.spans) << c.xml;
    }
    // A heading is read like a paragraph, and text without any span still gets the surrounding
    // format: bold 1 and italic 2 give 3.
    EXPECT_EQ(read("x", true, true, "h").spans, (std::vector<SpanList>{{{0, 1, 3}}}));
    // With text:list as the root the x directly inside it is dropped, and the result is still one
    // empty line, not an empty list of lines.
    EXPECT_EQ(read("x", false, false, "list").lines, Lines{U""});
}

// A style decides only the flags it sets, also inside another span.
TEST(TextRuns, SpansInsideSpansKeepWhatTheirStyleLeavesUnset) {
    const struct {
        std::string xml;
        bool bold;
        SpanList spans;
    } cases[] = {
        {R"(<text:span text:style-name="I">x</text:span>)", true, {{0, 1, 3}}},
        {R"(<text:span text:style-name="I">a<text:span text:style-name="B">b</text:span></text:span>)", false,
         {{0, 1, 2}, {1, 2, 3}}},
        {R"(<text:span text:style-name="I">a<text:span text:style-name="Colour">b</text:span></text:span>)", false,
         {{0, 2, 2}}},
        {R"(<text:span text:style-name="B">a<text:span text:style-name="Unbold">b</text:span></text:span>)", false,
         {{0, 1, 1}}},
        {R"(<text:span text:style-name="I">a<text:span text:style-name="Plain">b</text:span></text:span>)", true,
         {{0, 1, 3}}},
    };
    // These rows have no line breaks, so the expected value is a vector holding exactly one span
    // list.
    for (const auto& c : cases) EXPECT_EQ(read(c.xml, c.bold).spans, std::vector<SpanList>{c.spans}) << c.xml;
}

// What a note, a comment or a text box holds is read, with a space between it and the words
// around it where no white space stands; their marks and descriptions are not read at all.
TEST(TextRuns, InnerParagraphsAreSetApartAndMetadataLeftOut) {
    const std::string box_b = "<draw:frame><draw:text-box><text:p>b</text:p></draw:text-box></draw:frame>";
    // The space is added only once there is text on both sides within a line: box_b, x, box_b
    // gives "b x b" with nothing at the ends. An empty inner paragraph adds none, so "word" stays
    // whole, yet it does not cancel a space already due, as in "x b y". A no-break space counts as
    // white space here. In the last row the added spaces sit at 1 and 3, both inside the italic
    // span, which gives {1, 4, 2}. The literal "\xC2\xA0" "c" is split because c would otherwise
    // be read as another hex digit.
    const struct {
        std::string xml;
        Lines lines;
        std::vector<SpanList> spans;
    } cases[] = {
        {R"(Some text<text:note><text:note-citation>1</text:note-citation><text:note-body>)"
         R"(<text:p>Footnote text.</text:p></text:note-body></text:note> goes on.)",
         {U"Some text Footnote text. goes on."}, {{}}},
        {R"(a<text:note><text:note-body><text:p>x</text:p><text:list><text:list-item><text:p>y</text:p>)"
         R"(</text:list-item></text:list></text:note-body></text:note>b)",
         {U"a x y b"}, {{}}},
        {R"(An <office:annotation><dc:creator>Ann Author</dc:creator><dc:date>2024-02-03T04:05:06</dc:date>)"
         R"(<meta:date-string>3 Feb</meta:date-string><text:p>a comment</text:p></office:annotation>annotated)"
         R"(<office:annotation-end/> word.)",
         {U"An a comment annotated word."}, {{}}},
        {"Help" + box_b + "after", {U"Help b after"}, {{}}},
        {R"(Lorem ipsu<draw:frame><draw:image/><svg:title>lucy.png</svg:title><svg:desc>Lucy</svg:desc>)"
         R"(</draw:frame>m dolor.)",
         {U"Lorem ipsum dolor."}, {{}}},
        // White space that is there already does.
        {"a " + box_b + "<text:s/>c", {U"a b c"}, {{}}},
        {"a" + box_b + "<text:tab/>c", {U"a b\tc"}, {{}}},
        {"a\xC2\xA0" + box_b + "\xC2\xA0" "c", {U"a\u00A0b\u00A0c"}, {{}}},
        // Nothing to set apart from: the start and end of the paragraph or of a line, or an
        // inner paragraph with nothing in it.
        {box_b + "x" + box_b, {U"b x b"}, {{}}},
        {R"(a<draw:frame><draw:text-box><text:p>b<text:line-break/>c</text:p></draw:text-box></draw:frame>d)",
         {U"a b", U"c d"}, {{}, {}}},
        {R"(wo<office:annotation><dc:creator>A</dc:creator><text:p/></office:annotation>rd)", {U"word"}, {{}}},
        {"x" + box_b + R"(<office:annotation><text:p/></office:annotation>y)", {U"x b y"}, {{}}},
        // The space takes the format around the inner paragraph.
        {R"(<text:span text:style-name="B">a)" + box_b + "c</text:span>", {U"a b c"}, {{{0, 5, 1}}}},
        {R"(a<text:span text:style-name="I">)" + box_b + "</text:span>c", {U"a b c"}, {{{1, 4, 2}}}},
    };
    for (const auto& c : cases) {
        const ParagraphLines got = read(c.xml);
        EXPECT_EQ(got.lines, c.lines) << c.xml;
        EXPECT_EQ(got.spans, c.spans) << c.xml;
    }
}

// An empty count is an error, unlike a missing one, which means a single space. Underscores are
// accepted only between digits, so 1_0 passes elsewhere while _1, 1_ and 1__0 fail. The number of
// twenty digits does not fit 64 bits; 100001 is well formed and fails for its size alone.
TEST(TextRuns, BadOrHugeSpaceCountsFail) {
    for (const std::string c : {"", "abc", "1__0", "_1", "1_", "--1", "1.5", "99999999999999999999", "100001"})
        EXPECT_THROW(read(R"(<text:s text:c=")" + c + R"("/>)"), FormatError) << c;
}

// A line break counts as one character, so the paragraph has 60000 + 1 + 60000 = 120001. The
// spaces are split over two elements because a single count that high would be refused by itself
// and the total would not be tested.
TEST(TextRuns, TheLimitBoundsTheCharactersOfAParagraph) {
    const XmlDocument doc = parse_xml(R"(<text:p xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">)"
                                      R"(<text:s text:c="60000"/><text:line-break/><text:s text:c="60000"/></text:p>)");
    EXPECT_THROW(read_paragraph(doc.root, false, false, nullptr, 120'000), FormatError);
    // The limit is inclusive: a paragraph of exactly that many characters is read. The null style
    // map is enough here, as the markup names no style.
    const ParagraphLines at_limit = read_paragraph(doc.root, false, false, nullptr, 120'001);
    EXPECT_EQ(at_limit.lines, (Lines{std::u32string(60'000, U' '), std::u32string(60'000, U' ')}));
}

// White space has to collapse across calls too: when one piece ends in a space and the next begins
// with one, the line still gets a single space, so the reader must remember the state between
// pieces.
TEST(TextRuns, LongCharacterDataCollapsesAlikeInPiecesOfAnySize) {
    // Long enough for the stretches read sixteen bytes at a time, with each kind of white space
    // and non-ASCII text on both sides of their edges.
    const struct {
        std::string data;
        std::u32string line;
    } cases[] = {
        {"the lantern swung over the harbour and quietly rain against",
         U"the lantern swung over the harbour and quietly rain against"},
        {"  the lantern  swung\tover\nthe harbour \r\n and quietly   ", U"the lantern swung over the harbour and quietly"},
        {"abcdefghijklmnop qrstuvwxyzabcdef  ghijklmnopqrstuv\twx", U"abcdefghijklmnop qrstuvwxyzabcdef ghijklmnopqrstuv wx"},
        {"d\xC3\xA9j\xC3\xA0 vu in a long stretch of words d\xC3\xA9j\xC3\xA0 and \xE2\x82\xAC after",
         U"d\u00E9j\u00E0 vu in a long stretch of words d\u00E9j\u00E0 and \u20AC after"},
        {"a b c d e f g h i j k l m n o p q r s t u v w x y z ", U"a b c d e f g h i j k l m n o p q r s t u v w x y z"},
        {"0123456789abcdef \xF0\x9F\x98\x80 0123456789abcdef", U"0123456789abcdef \U0001F600 0123456789abcdef"},
    };
    for (const auto& c : cases) {
        // Sizes 16 and 17 put the piece edges on and just past a sixteen-byte stretch, 1 and 5
        // stay below it, and the full size gives the undivided result. Sink and reader are new for
        // each size, so no state carries over.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{16}, std::size_t{17}, c.data.size()}) {
            LineSink sink;
            ParagraphReader reader(STYLES, sink);
            // The paragraph is bold, so that the one expected span covers the whole line and would
            // show a gap or a wrong length at a piece edge.
            reader.begin(true, false);
            // Pieces end between characters, as the parser hands them over.
            for (std::size_t at = 0, end = 0; at < c.data.size(); at = end) {
                // The size is a minimum: with a piece of 1, the four bytes of U+1F600 still arrive
                // together, since the loop below moves the end past bytes of the form 10xxxxxx.
                end = std::min(at + piece, c.data.size());
                while (end < c.data.size() && (static_cast<unsigned char>(c.data[end]) & 0xC0) == 0x80) ++end;
                reader.characters(std::string_view(c.data).substr(at, end - at));
            }
            // The reader is finished before the sink is asked for its document. White space at the
            // end of the data, as after "quietly", must not appear in the line.
            reader.finish();
            const DocumentContent doc = sink.finish();
            // Fatal, because the checks below index the first line.
            ASSERT_EQ(doc.lines.size(), 1u);
            EXPECT_EQ(doc.lines[0], c.line) << c.data << " in pieces of " << piece;
            // The end is counted in characters, not bytes: the row with U+1F600 has 38 bytes but a
            // span end of 35.
            EXPECT_EQ(doc.fmt_lines[0], (SpanList{{0, static_cast<int>(c.line.size()), 1}}))
                << c.data << " in pieces of " << piece;
        }
    }
}

std::vector<TextRun> split(std::u32string line, SpanList spans) { return split_by_spans(line, spans); }

TEST(TextRuns, SplitBySpansOrsOverlaps) {
    using Runs = std::vector<TextRun>;
    // The line is cut at every span edge, here 3, 5 and 8, and formats that overlap are joined bit
    // by bit: positions 3 and 4 lie in both spans and get 1 | 2 = 3. What no span covers becomes a
    // run of format 0.
    EXPECT_EQ(split(U"0123456789", {{0, 5, 1}, {3, 8, 2}}),
              (Runs{{U"012", 1}, {U"34", 3}, {U"567", 2}, {U"89", 0}}));
    EXPECT_EQ(split(U"abc", {{0, 3, 3}}), (Runs{{U"abc", 3}}));
    // An empty line still gives one run, with format 0 whatever the span says.
    EXPECT_EQ(split(U"", {{0, 3, 3}}), (Runs{{U"", 0}}));
    EXPECT_EQ(split(U"abc", {}), (Runs{{U"abc", 0}}));
    EXPECT_EQ(split(U"abcd", {{0, 1, 2}, {3, 4, 1}}), (Runs{{U"a", 2}, {U"bc", 0}, {U"d", 1}}));
    // Neighbouring runs of equal format are not merged; the edge at 2 stays a cut.
    EXPECT_EQ(split(U"abcd", {{0, 2, 1}, {2, 4, 1}}), (Runs{{U"ab", 1}, {U"cd", 1}}));
    // Spans may come in any order. The end 10 is cut back to the length 3, and the empty span {1,
    // 1, 1} formats nothing.
    EXPECT_EQ(split(U"abc", {{2, 10, 1}, {0, 1, 2}, {1, 1, 1}}), (Runs{{U"a", 2}, {U"b", 0}, {U"c", 1}}));
}

}  // namespace
}  // namespace quorbel
