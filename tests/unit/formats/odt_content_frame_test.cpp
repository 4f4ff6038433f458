/*
 * Tests the scan that follows a body in the writer's own shapes piece by piece, and the frame
 * reader of content.xml. The first two tests drive WrittenBodyScan through scan(), which cuts a
 * body into pieces, and look at the state it stops in and at the bytes it hands back. The other
 * two pack a content.xml, read it by both roads through frame_of(), and compare the texts that
 * describe() makes of the results. The full parse is the measure there, so no expected tree or
 * message is written out, and broken input is as good a case as sound input.
 */
#include "formats/odt_content_frame.hpp"

#include <gtest/gtest.h>

#include "formats/odt_templates.hpp"
#include "formats/odt_writer.hpp"
#include "formats/xml_writer.hpp"
#include "support/temp_dir.hpp"
#include "unit/formats/odt_fixture.hpp"

namespace quorbel {
namespace {

using State = WrittenBodyScan::State;

// The scan is told which tag ends the body, and hands that tag back at the head of what is left,
// so the expected rests below begin with it.
constexpr std::string_view END = "</office:text>";

// Feeds `body` and the end tag with what follows in pieces of `piece` bytes.
std::pair<State, std::string> scan(const std::string& body, std::size_t piece) {
    // The cases leave out the end tag because it is added here. The closing tag of the body behind
    // it shows that bytes after the end come back untouched.
    const std::string all = body + std::string(END) + "</office:body>";
    WrittenBodyScan scan{std::string(END)};
    std::string rest;
    // Feeding goes on after the state has become ended, so that the pieces behind the end tag
    // reach `rest` as well; only a declined scan stops it. substr shortens the last piece, so
    // `piece` need not divide the length, but it must not be zero or `at` would never move.
    for (std::size_t at = 0; at < all.size() && scan.state() != State::declined; at += piece)
        scan.feed(std::string_view(all).substr(at, piece), rest);
    return {scan.state(), rest};
}

// A piece of one byte cuts through each tag, reference and UTF-8 sequence, while 4096 hands over
// each of these bodies in a single feed. State and rest must come out the same wherever the cuts
// fall.
TEST(WrittenBodyScan, AcceptsTheWritersShapesInPiecesOfAnySize) {
    const std::string p = R"(<text:p text:style-name="Standard">)";
    // Some of these stand right at a limit: EF BF BD is U+FFFD, just below the refused U+FFFE, and
    // F4 8F BF BF is U+10FFFF, the last code point there is. The last body also has words between
    // two paragraphs.
    const std::string bodies[] = {
        "",
        R"(<text:p text:style-name="Standard"/>)",
        p + "plain words, and more." + "</text:p>" + R"(<text:p text:style-name="P_PageBreak"/>)",
        p + R"(a <text:span text:style-name="T_BoldItalic">bold</text:span> b)" +
            R"(<text:span text:style-name="T_Bold"/></text:p>)",
        p + R"(<text:s/>x<text:s text:c="12"/><text:tab/>y</text:p>)",
        p + "&amp;&lt;&gt;&quot;&apos;&#13;&#x1F600;&#233;</text:p>",
        p + "d\xC3\xA9j\xC3\xA0 \xE2\x80\x94 \xEF\xBF\xBD \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF</text:p>",
        p + "\t\r\n</text:p>between paragraphs" + p + "</text:p>",
    };
    for (const auto& body : bodies) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{4096}}) {
            const auto [state, rest] = scan(body, piece);
            EXPECT_EQ(state, State::ended) << body << " in pieces of " << piece;
            // The rest is compared to the byte, so a scan that swallowed part of the end tag, or
            // gave some of it twice when a cut fell inside it, would show here.
            EXPECT_EQ(rest, std::string(END) + "</office:body>") << body << " in pieces of " << piece;
        }
    }
}

// Declined does not mean malformed: a comment, a CDATA section or a heading is good XML that
// merely lies outside the shapes the scan takes. Others are broken, and the paragraph left open
// shows itself only when the end tag arrives.
TEST(WrittenBodyScan, DeclinesWhatItCannotVouchFor) {
    const std::string p = R"(<text:p text:style-name="Standard">)";
    // The second attribute is refused for what it does: it binds the prefix `text` anew, so the
    // same tag name would mean another element.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"raw '>', which could end ]]>", p + "]]></text:p>"},
        {"a control character", p + "a\x01</text:p>"},
        {"a reference to a control character", p + "&#1;</text:p>"},
        {"a reference to a surrogate", p + "&#xD800;</text:p>"},
        {"an undeclared entity", p + "&nbsp;</text:p>"},
        {"a reference without its end", p + "&amp</text:p>"},
        {"an overlong form", p + "\xC0\xAF</text:p>"},
        {"an encoded surrogate", p + "\xED\xA0\x80</text:p>"},
        {"U+FFFE", p + "\xEF\xBF\xBE</text:p>"},
        {"beyond U+10FFFF", p + "\xF4\x90\x80\x80</text:p>"},
        {"a stray continuation byte", p + "\x80</text:p>"},
        {"a sequence cut short", p + "\xC3x</text:p>"},
        {"a span outside a paragraph", R"(<text:span text:style-name="T_Bold">x</text:span>)"},
        {"a paragraph inside a paragraph", p + p + "</text:p></text:p>"},
        {"a span inside a span", p + R"(<text:span text:style-name="T_Bold"><text:span text:style-name="T_Bold">)" +
                                     "</text:span></text:span></text:p>"},
        {"text:s outside a paragraph", "<text:s/>"},
        {"an end tag that closes nothing", "</text:p>"},
        {"a paragraph left open", p + "x"},
        {"a mismatched end tag", p + "x</text:span>"},
        {"a style name with a blank", R"(<text:p text:style-name="a b"/>)"},
        {"an empty style name", R"(<text:p text:style-name=""/>)"},
        {"a count that is no number", p + R"(<text:s text:c="x"/></text:p>)"},
        {"another element", R"(<text:h text:style-name="Heading"/>)"},
        {"another prefix", R"(<t:p t:style-name="Standard"/>)"},
        {"a second attribute", R"(<text:p text:style-name="Standard" xmlns:text="urn:x"/>)"},
        {"a blank inside a tag", R"(<text:p  text:style-name="Standard"/>)"},
        {"a comment", "<!-- note -->"},
        {"a CDATA section", p + "<![CDATA[x]]></text:p>"},
        {"a processing instruction", "<?pi x?>"},
        {"a tag longer than any of ours", R"(<text:p text:style-name=")" + std::string(200, 'a') + R"("/>)"},
    };
    for (const auto& c : cases) {
        // Only the state is compared, since scan() stops feeding at the refusal and what `rest`
        // holds by then depends on the piece size.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{4096}})
            EXPECT_EQ(scan(c.body, piece).first, State::declined) << c.what << " in pieces of " << piece;
    }
}

// Everything the frame reader gives: size, error and tree, as one comparable text.
std::string describe(const ParsedMember& m) {
    // The size is put in whether or not there is an error or a tree, and the message word for
    // word, so both roads must fail with the same words after the same size.
    std::string out = std::to_string(m.size);
    if (m.error) out += " error: " + std::string(m.error->what());
    if (m.doc) {
        out += " " + serialize_xml(*m.doc, ODF_NAMESPACES);
        // The document's own declarations follow the tree in their order, so a prefix bound
        // differently shows even where the tree reads alike.
        for (const auto& d : m.doc->declarations) out += " " + std::string(d.prefix) + "=" + std::string(d.uri);
    }
    return out;
}

std::string frame_of(const std::string& content, bool quick) {
    const std::string package = testing::make_odt(content);
    const ZipReader zip(package);
    // make_odt puts in a content.xml every time, so the index is there to take. Both roads get the
    // same package and index, which leaves the reader as the only difference.
    const std::size_t index = *zip.find("content.xml");
    return describe(quick ? read_content_frame(zip, index)
                          : parse_member(zip, index, ODT_MAX_CONTENT_SIZE,
                                         XmlParser::Options{{{NS_OFFICE, "body"}, {NS_OFFICE, "text"}}}));
}

// The writer's shape of content.xml, declared in `encoding`.
std::string declared(std::string_view encoding, const std::string& body) {
    std::string content = testing::content_xml(body);
    // The first match is the one in the XML declaration that content_xml opens with. The bytes of
    // the body stay as they are, so a case can declare an encoding its text does not follow.
    const std::size_t at = content.find("UTF-8");
    return content.replace(at, 5, encoding);
}

// ASCII text as UTF-16 in little-endian order, after its byte order mark.
std::string utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    // The braces make a string of two characters, the letter and a zero byte: x becomes 78 00.
    // This holds for ASCII alone, where the byte is also the code unit.
    for (const char c : ascii) out += std::string{c, '\0'};
    return out;
}

TEST(ContentFrame, AnswersAsTheFullParseDoes) {
    using testing::content_xml;
    const std::string p = R"(<text:p text:style-name="Standard">)";
    // Stops right after the root's opening tag, for the cases whose root content content_xml
    // cannot give: two bodies, elements after the body text, or no body.
    const std::string head = std::string(R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )") +
                             testing::ODF_DECLS + ">";
    // The accented letters take two bytes each, so the declared encoding matters: ISO-8859-1 reads
    // every one of those bytes as a character of its own, and US-ASCII has no such bytes.
    const std::string accented = p + "d\xC3\xA9j\xC3\xA0</text:p>";
    // Where a case calls substr(38), it cuts off the XML declaration of content_xml, which is 38
    // bytes long, and keeps the text from the root tag on.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"the writer's shape", content_xml(p + "one</text:p>" + p + "two</text:p>",
                                           R"(<style:style style:name="T_Bold" style:family="text"/>)")},
        {"text before the first paragraph", content_xml("\n   lead &amp; text" + p + "x</text:p>")},
        {"only text", content_xml("  ")},
        {"an empty body text", head + "<office:body><office:text/></office:body></office:document-content>"},
        {"elements after the body text",
         head + "<office:body><office:text>" + p + "x</text:p></office:text>\n <office:extra a=\"1\">t</office:extra>" +
             "</office:body><office:tail/>end</office:document-content>"},
        {"a body from another program",
         content_xml(R"(<text:sequence-decls/><text:h text:outline-level="1">T</text:h>)" + p + "x</text:p>")},
        {"a malformed body", content_xml(p + "x</text:span>")},
        {"a body that would hide its end tag", content_xml(p + "<![CDATA[</office:text>]]></text:p>")},
        {"a malformed end", content_xml(p + "x</text:p>") + "<after/>"},
        {"an unfinished document", head + "<office:body><office:text>" + p + "x</text:p></office:text>"},
        {"a document that stops in the frame", "<office:document-content"},
        {"text bound to another namespace",
         head + R"(<office:body xmlns:text="urn:other"><office:text>)" + p +
             "x</text:p></office:text></office:body></office:document-content>"},
        {"text bound again inside the body",
         head + R"(<office:body><office:text><text:p xmlns:text="urn:other" text:style-name="S"/>)" +
             "</office:text></office:body></office:document-content>"},
        {"the body text not first in the body",
         head + "<office:body><office:other/><office:text>" + p + "x</text:p></office:text></office:body>" +
             "</office:document-content>"},
        {"two bodies",
         head + "<office:body><office:spreadsheet/></office:body><office:body><office:text>" + p +
             "x</text:p></office:text></office:body></office:document-content>"},
        {"no body", head + "<office:automatic-styles/></office:document-content>"},
        {"another prefix for office",
         std::string(R"(<o:document-content xmlns:o="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )") +
             R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><o:body><o:text>)" + p +
             "x</text:p></o:text></o:body></o:document-content>"},
        {"a document type", std::string("<!DOCTYPE x [<!ENTITY e 'v'>]>") + content_xml(p + "</text:p>")},
        {"an error after the body", head + "<office:body><office:text>" + p +
                                        "x</text:p></office:text></office:body><</office:document-content>"},
        {"empty", ""},
        {"UTF-8 text declared US-ASCII", declared("US-ASCII", accented)},
        {"UTF-8 text declared ISO-8859-1", declared("ISO-8859-1", accented)},
        {"an unknown encoding", declared("x-unknown", p + "x</text:p>")},
        {"UTF-8 declared in small letters", declared("utf-8", accented)},
        {"no encoding declared", std::string(R"(<?xml version="1.0"?>)") + content_xml(accented).substr(38)},
        {"a byte order mark of UTF-8", "\xEF\xBB\xBF" + content_xml(accented)},
        {"UTF-16", utf16(declared("UTF-16", p + "x</text:p>"))},
        {"UTF-16 without a declaration", utf16(content_xml(p + "x</text:p>").substr(38))},
    };
    for (const auto& c : cases) EXPECT_EQ(frame_of(c.content, true), frame_of(c.content, false)) << c.what;
}

TEST(ContentFrame, AnswersAsTheFullParseDoesForWhatTheWriterWrote) {
    testing::TempDir dir;
    const std::string path = dir / "d.odt";
    std::vector<std::u32string> lines;
    std::vector<SpanList> spans;
    // The run of x grows from 0 to 49 and starts over, and each third line has characters 2 to 6,
    // the word after the two blanks, in bold. Blanks, a tab, an accented letter and the characters
    // XML must escape stand in every line.
    for (int i = 0; i < 3000; ++i) {
        lines.push_back(U"  line \u00E9 " + std::u32string(static_cast<std::size_t>(i % 50), U'x') + U"\t&<> ");
        spans.push_back(i % 3 ? SpanList{} : SpanList{{2, 6, FMT_BOLD}});
    }
    // One break falls on the very first line, which has a span, and one on a line without spans.
    const std::set<int> breaks{0, 7};
    write_odt(lines, path, "", &spans, &breaks);
    // The written member is taken out through libzip, and frame_of() packs it again into a small
    // package of its own.
    const std::string content = testing::member(testing::read_file(path), "content.xml");
    EXPECT_EQ(frame_of(content, true), frame_of(content, false));

    // The quick road is open to every body the writer writes.
    WrittenBodyScan body{std::string(END)};
    std::string rest;
    // Equal answers above cannot tell which road gave them, so the scan is run by itself here and
    // must end rather than decline. It starts at the first paragraph, as the text before it is not
    // the scan's to read.
    EXPECT_EQ(body.feed(std::string_view(content).substr(content.find("<text:p ")), rest), State::ended);
    // Line breaks and indents of the closing tags count too, so a change in how the writer lays
    // them out shows here.
    EXPECT_EQ(rest, "</office:text>\n  </office:body>\n</office:document-content>");
}

}  // namespace
}  // namespace quorbel
