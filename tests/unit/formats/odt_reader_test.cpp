/*
 * Checks what read_odt_body makes of OpenDocument text packages: lines, bold and italic spans,
 * page breaks, error messages and memory use. The tests assemble XML strings into zip bytes;
 * read_package writes these to a temporary file and reads them back as a DocumentContent, whose
 * fields are then compared by line index. Tests of refusals go through read_error or outcome,
 * which turn a FormatError into text that is matched by its start. A span is {start, end, flags},
 * counted in characters from the start of its own line with the end left out, so "nested" in bold
 * is {0, 6, FMT_BOLD}.
 */
#include "formats/odt_reader.hpp"

#include "formats/odt_package.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/utf8.hpp"
#include "formats/format_error.hpp"
#include "odt_fixture.hpp"
#include "support/line_texts.hpp"
#include "support/peak_memory.hpp"

namespace quorbel {
namespace {

using testing::content_xml;
using testing::make_odt;
using testing::styles_xml;
using testing::span_lists;
using testing::TempDir;
using testing::texts;
using testing::write_file;
using Lines = std::vector<std::u32string>;

// The reader takes a path, so the bytes have to pass through a real file. dir must stay a local of
// this function: it is destroyed only after the return value has been built, and from then on the
// result has to stand without the file.
DocumentContent read_package(const std::string& bytes) {
    TempDir dir;
    write_file(dir / "doc.odt", bytes);
    return read_odt_body(dir / "doc.odt");
}

// Only a FormatError becomes text; an exception of another type escapes and fails the calling
// test. The marker for success begins like none of the expected messages, so a package that is
// read without complaint fails the prefix check instead of slipping through.
std::string read_error(const std::string& bytes) {
    try {
        read_package(bytes);
    } catch (const FormatError& e) {
        return e.what();
    }
    return "(no error)";
}

// A weight set on a paragraph style makes the whole paragraph bold. Some tests also name P1 on a
// text:span and expect bold there, so the family attribute must not decide whether a style is
// found.
const std::string BOLD_AUTO = R"(<style:style style:name="P1" style:family="paragraph">)"
                              R"(<style:text-properties fo:font-weight="bold"/></style:style>)";
// PB has no text properties: a paragraph that uses it starts a page but keeps plain letters, so no
// span is expected from it.
const std::string BREAK_AUTO = R"(<style:style style:name="PB" style:family="paragraph">)"
                               R"(<style:paragraph-properties fo:break-before="page"/></style:style>)";

// Lists, sections, tables and text boxes only wrap paragraphs, so each text:p or text:h inside
// them becomes a line at the place where it stands in the markup. A cell with two paragraphs gives
// two lines, "b1" and "b1 again".
TEST(OdtReader, ParagraphsInsideContainersAreReadInDocumentOrder) {
    // Three pieces here must leave no line behind: the sequence declarations, the soft page break
    // and the paragraph inside tracked-changes, which holds deleted text. If one of them did, the
    // indexes checked below would shift as well.
    const std::string body =
        R"(<text:sequence-decls><text:sequence-decl text:name="Figure"/></text:sequence-decls>)"
        R"(<text:h text:outline-level="1">Title</text:h>)"
        R"(<text:list><text:list-item><text:p>one</text:p>)"
        R"(<text:list><text:list-item><text:p text:style-name="P1">nested</text:p></text:list-item></text:list>)"
        R"(</text:list-item></text:list>)"
        R"(<text:section text:name="S"><text:p text:style-name="PB">in section</text:p></text:section>)"
        R"(<table:table><table:table-row><table:table-cell><text:p>a1</text:p></table:table-cell>)"
        R"(<table:table-cell><text:p>b1</text:p><text:p>b1 again</text:p></table:table-cell></table:table-row></table:table>)"
        R"(<text:soft-page-break/>)"
        R"(<text:tracked-changes><text:changed-region><text:deletion><text:p>deleted</text:p></text:deletion>)"
        R"(</text:changed-region></text:tracked-changes>)"
        R"(<draw:frame><draw:text-box><text:p>boxed</text:p></draw:text-box></draw:frame>)"
        R"(<text:p>last</text:p>)";
    const DocumentContent doc = read_package(make_odt(content_xml(body, BOLD_AUTO + BREAK_AUTO)));
    EXPECT_EQ(texts(doc.lines), (Lines{U"Title", U"one", U"nested", U"in section", U"a1", U"b1", U"b1 again", U"boxed", U"last"}));
    EXPECT_EQ(doc.fmt_lines[2], (SpanList{{0, 6, FMT_BOLD}}));
    EXPECT_TRUE(doc.fmt_lines[0].empty());
    EXPECT_EQ(doc.pagebreak_lines, (std::set<int>{3}));
}

// A cell that stands for several columns shows its paragraphs in each of them.
TEST(OdtReader, RepeatedCellsAreReadOnceForEachColumn) {
    // An empty count leaves the attribute out altogether, which is how a plain cell is written; it
    // does not write an attribute with an empty value.
    const auto cell = [](const std::string& repeated, const std::string& inside) {
        return "<table:table-cell" + (repeated.empty() ? "" : R"( table:number-columns-repeated=")" + repeated + "\"") +
               ">" + inside + "</table:table-cell>";
    };
    // The paragraphs before and after the table show that copying a cell neither disturbs the
    // lines around it nor shifts the formatting of what follows.
    const auto table = [](const std::string& cells) {
        return "<text:p>before</text:p><table:table><table:table-row>" + cells +
               "</table:table-row></table:table><text:p>after</text:p>";
    };
    const std::string two =
        R"(<text:p text:style-name="PB">a <text:span text:style-name="P1">b</text:span></text:p><text:p>c</text:p>)";
    // In the nested case the inner row gives "in", "in", "z", and the outer cell shows these three
    // lines twice, six in all. A count such as "2x" is no number and the cell is read once. The
    // count on a covered cell is not applied, so "h" appears a single time.
    const struct {
        std::string body;
        Lines lines;
        std::vector<SpanList> spans;
        std::set<int> breaks;
    } cases[] = {
        {table(cell("3", "<text:p>x</text:p>")), {U"before", U"x", U"x", U"x", U"after"}, {}, {}},
        {table(cell("2", two)), {U"before", U"a b", U"c", U"a b", U"c", U"after"},
         {{}, {{2, 3, FMT_BOLD}}, {}, {{2, 3, FMT_BOLD}}}, {1, 3}},
        // A table inside a repeated cell, with a repeated cell of its own.
        {table(cell("2", "<table:table><table:table-row>" + cell("2", "<text:p>in</text:p>") +
                             cell("", "<text:p>z</text:p>") + "</table:table-row></table:table>")),
         {U"before", U"in", U"in", U"z", U"in", U"in", U"z", U"after"}, {}, {}},
        // Nothing to repeat, and counts that are no count.
        {table(cell("4000000000", "")), {U"before", U"after"}, {}, {}},
        {table(cell("1", "<text:p>x</text:p>") + cell("2x", "<text:p>y</text:p>") + cell("", "<text:p>z</text:p>")),
         {U"before", U"x", U"y", U"z", U"after"}, {}, {}},
        // Covered cells lie under a cell that spans them.
        {table(R"(<table:covered-table-cell table:number-columns-repeated="2"><text:p>h</text:p>)"
               "</table:covered-table-cell>"),
         {U"before", U"h", U"after"}, {}, {}},
    };
    for (const auto& c : cases) {
        const DocumentContent doc = read_package(make_odt(content_xml(c.body, BOLD_AUTO + BREAK_AUTO)));
        EXPECT_EQ(texts(doc.lines), c.lines) << c.body;
        std::vector<SpanList> spans = c.spans;
        // A case lists its spans only up to the last formatted line. Padding with empty lists to
        // the number of lines makes the comparison cover the remaining lines too, which must then
        // be plain.
        spans.resize(c.lines.size());
        EXPECT_EQ(span_lists(doc), spans) << c.body;
        EXPECT_EQ(doc.pagebreak_lines, c.breaks) << c.body;
    }
}

TEST(OdtReader, PageBreaksMarkTheFirstLineOfTheirParagraph) {
    const std::string body = R"(<text:p text:style-name="PB">a<text:line-break/>b<text:line-break/>c</text:p>)"
                             R"(<text:p text:style-name="PB">d</text:p><text:soft-page-break/><text:p>e</text:p>)";
    const DocumentContent doc = read_package(make_odt(content_xml(body, BREAK_AUTO)));
    EXPECT_EQ(texts(doc.lines), (Lines{U"a", U"b", U"c", U"d", U"e"}));
    EXPECT_EQ(doc.pagebreak_lines, (std::set<int>{0, 3}));
}

TEST(OdtReader, StylesOfBothPartsAndTheirParents) {
    // These are the common styles of styles.xml, which the body may use by name or as parents.
    // Weight 600 already counts as bold, and Chapter brings a page break from the other part of
    // the package.
    const std::string common = R"(<style:style style:name="Strong" style:family="text">)"
                               R"(<style:text-properties fo:font-weight="600"/></style:style>)"
                               R"(<style:style style:name="Emphasis" style:family="text">)"
                               R"(<style:text-properties fo:font-style="italic"/></style:style>)"
                               R"(<style:style style:name="Chapter" style:family="paragraph">)"
                               R"(<style:paragraph-properties fo:break-before="page"/></style:style>)";
    // styles.xml's own automatic styles are for its headers and footers: a clash of names
    // with content.xml's automatic styles must not change the body's text.
    const std::string styles_auto = R"(<style:style style:name="T1" style:family="text">)"
                                    R"(<style:text-properties fo:font-style="italic"/></style:style>)"
                                    R"(<style:style style:name="P9" style:family="paragraph">)"
                                    R"(<style:paragraph-properties fo:break-before="page"/></style:style>)";
    // P1 is a paragraph style whose parent is a text style in the other part, so its bold is found
    // only if parents are looked up across both parts and families. T1 and P9 share their names
    // with automatic styles of styles.xml that would give italic and a page break.
    const std::string content_auto = R"(<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Strong"/>)"
                                     R"(<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>)"
                                     R"(<style:style style:name="P9" style:family="paragraph"/>)";
    const std::string body = R"(<text:p text:style-name="P1">bold by parent</text:p>)"
                             R"(<text:p>x<text:span text:style-name="Emphasis">em</text:span><text:span text:style-name="T1">t1</text:span></text:p>)"
                             R"(<text:p text:style-name="Chapter">chapter</text:p>)"
                             R"(<text:p text:style-name="P9">no break</text:p>)";
    const DocumentContent doc = read_package(make_odt(content_xml(body, content_auto), styles_xml(common, styles_auto)));
    EXPECT_EQ(doc.fmt_lines[0], (SpanList{{0, 14, FMT_BOLD}}));
    EXPECT_EQ(doc.fmt_lines[1], (SpanList{{1, 3, FMT_ITALIC}, {3, 5, FMT_BOLD}}));
    EXPECT_EQ(doc.pagebreak_lines, (std::set<int>{2}));
}

// Style containers after the body, where some producers write them, format the text as they
// would before it: the body is read once, and its styles resolved at the end.
TEST(OdtReader, StylesAfterTheBodyFormatAsBeforeIt) {
    // The whole container is kept as one string so that it can be placed on either side of the
    // body without a change to its content. TN turns off the weight it would take from its parent
    // Strong.
    const std::string automatic =
        "<office:automatic-styles>"
        R"(<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Strong"/>)"
        R"(<style:style style:name="PB" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/></style:style>)"
        R"(<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>)"
        R"(<style:style style:name="TN" style:family="text" style:parent-style-name="Strong">)"
        R"(<style:text-properties fo:font-weight="normal"/></style:style>)"
        "</office:automatic-styles>";
    // Not where OpenDocument puts them, but read where they are: they win a clash of names.
    const std::string common = "<office:styles>"
                               R"(<style:style style:name="Hidden" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>)"
                               R"(<style:style style:name="TN" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>)"
                               "</office:styles>";
    // The body mixes the sources a flag can come from: styles of both parts, fo: attributes
    // written directly on a span, and MyBold, which is defined in neither part and yet expected to
    // be bold. Line breaks, an empty paragraph and a repeated cell are there because flags
    // resolved at the end must still land on the right lines, including the copied ones.
    const std::string body =
        "<office:body><office:text>"
        R"(<text:p text:style-name="P1">bold <text:span text:style-name="TN">by</text:span> parent</text:p>)"
        R"(<text:p>x<text:span text:style-name="Emphasis">em <text:span fo:font-weight="bold">both </text:span></text:span>)"
        R"(<text:span text:style-name="MyBold">guess</text:span><text:span fo:font-style="italic"> fo</text:span>)"
        R"(<text:span text:style-name="Hidden">h</text:span></text:p>)"
        R"(<text:p text:style-name="Chapter">chap<text:line-break/>ter</text:p>)"
        R"(<text:p text:style-name="PB">a</text:p><text:p text:style-name="PB">b</text:p><text:p text:style-name="P1"/>)"
        R"(<text:p text:style-name="P1">c<text:line-break/>d</text:p><text:p><text:span text:style-name="T1">pl </text:span>ain</text:p>)"
        R"(<table:table><table:table-row><table:table-cell table:number-columns-repeated="2"><text:p text:style-name="PB">)"
        R"(<text:span text:style-name="T1">r</text:span></text:p></table:table-cell></table:table-row></table:table>)"
        "</office:text></office:body>";
    const std::string styles = styles_xml(R"(<style:style style:name="Strong" style:family="text">)"
                                          R"(<style:text-properties fo:font-weight="600"/></style:style>)"
                                          R"(<style:style style:name="Emphasis" style:family="text">)"
                                          R"(<style:text-properties fo:font-style="italic"/></style:style>)"
                                          R"(<style:style style:name="Chapter" style:family="paragraph">)"
                                          R"(<style:paragraph-properties fo:break-before="page"/></style:style>)");
    // Only the text around the body differs between calls; body and styles.xml stay the same, so a
    // difference in the result can come only from where the style containers stand.
    const auto read = [&](const std::string& before, const std::string& after) {
        return read_package(make_odt(R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )" +
                                         std::string(testing::ODF_DECLS) + ">" + before + body + after +
                                         "</office:document-content>",
                                     styles));
    };
    const DocumentContent first = read(automatic + common, "");
    // Checked against written-out values first, because the cases further down are compared only
    // with this result; an error common to all the placements would go unnoticed there.
    EXPECT_EQ(texts(first.lines), (Lines{U"bold by parent", U"xem both guess foh", U"chap", U"ter", U"a", U"b", U"", U"c",
                                         U"d", U"pl ain", U"r", U"r"}));
    EXPECT_EQ(span_lists(first),
              (std::vector<SpanList>{{{0, 5, FMT_BOLD}, {5, 7, FMT_BOLD | FMT_ITALIC}, {7, 14, FMT_BOLD}},
                                     {{1, 4, FMT_ITALIC}, {4, 9, FMT_BOLD | FMT_ITALIC}, {9, 14, FMT_BOLD},
                                      {14, 18, FMT_ITALIC}},
                                     {}, {}, {}, {}, {}, {{0, 1, FMT_BOLD}}, {{0, 1, FMT_BOLD}}, {{0, 3, FMT_BOLD}},
                                     {{0, 1, FMT_BOLD}}, {{0, 1, FMT_BOLD}}}));
    EXPECT_EQ(first.pagebreak_lines, (std::set<int>{2, 4, 5, 10, 11}));

    // The common styles of content.xml win the clash over TN wherever they stand: they follow the
    // automatic ones in the first reading and precede them in the first and last case here. A
    // reader that simply let the last definition win would give "by" different flags.
    const struct {
        const char* placement;
        std::string before, after;
    } cases[] = {
        {"automatic styles after the body", common, automatic},
        {"common styles after the body", automatic, common},
        {"both after the body", "", common + automatic},
    };
    for (const auto& c : cases) {
        const DocumentContent doc = read(c.before, c.after);
        EXPECT_EQ(texts(doc.lines), texts(first.lines)) << c.placement;
        EXPECT_EQ(span_lists(doc), span_lists(first)) << c.placement;
        EXPECT_EQ(doc.fmt_lines.size(), first.fmt_lines.size()) << c.placement;
        EXPECT_EQ(doc.pagebreak_lines, first.pagebreak_lines) << c.placement;
    }
}

// A styles.xml that cannot be parsed costs the document its common styles and nothing else. The
// automatic styles of content.xml still apply, so P1 keeps all four letters of "text" bold.
TEST(OdtReader, StylesXmlProblemsOnlyLoseItsStyles) {
    const std::string body = R"(<text:p text:style-name="P1">text</text:p>)";
    const Lines expected{U"text"};
    for (const auto& styles : {std::string("<not-closed>"), std::string("")}) {
        const DocumentContent doc = read_package(make_odt(content_xml(body, BOLD_AUTO), styles));
        EXPECT_EQ(texts(doc.lines), expected);
        EXPECT_EQ(doc.fmt_lines[0], (SpanList{{0, 4, FMT_BOLD}}));
    }
    // Here styles.xml holds the bytes of a zip archive, which are no XML. content.xml defines no
    // P1 this time, so the paragraph names an unknown style, and only its text is checked.
    EXPECT_EQ(texts(read_package(testing::make_zip({{"content.xml", content_xml(body)},
                                                    {"styles.xml", testing::make_zip_bomb("x", 1)}}))
                        .lines),
              expected);
}

// A DocumentContent has at least one line, so a body without paragraphs becomes a single empty
// line with an empty span list and no page break.
TEST(OdtReader, BodiesWithoutTextAreOneEmptyLine) {
    // The element names are familiar but their namespace is the one used before OpenDocument, and
    // the paragraph has another unknown one. Names are matched together with their namespace, so
    // "old" is not read as text.
    const std::string other_ns = R"(<r:document-content xmlns:r="urn:oasis:names:tc:openoffice:xmlns:office:1.0">)"
                                 R"(<r:body><r:text><t:p xmlns:t="x">old</t:p></r:text></r:body></r:document-content>)";
    const std::string sheet = R"(<office:document-content )" + std::string(testing::ODF_DECLS) +
                              R"(><office:body><office:spreadsheet><table:table/></office:spreadsheet></office:body></office:document-content>)";
    for (const std::string& content : {content_xml(""), content_xml("<table:table/>"), sheet, other_ns}) {
        const DocumentContent doc = read_package(make_odt(content));
        EXPECT_EQ(texts(doc.lines), Lines{U""});
        EXPECT_EQ(span_lists(doc), std::vector<SpanList>{{}});
        EXPECT_TRUE(doc.pagebreak_lines.empty());
    }
}

// XML lets a document bind any prefix to a namespace. With o, t, s and f in place of the usual
// prefixes, elements and attributes must still be recognised by their URI; a comparison with a
// literal "text:p" would find nothing in this document.
TEST(OdtReader, PrefixesOfTheSourceDoNotMatter) {
    const std::string content = R"(<o:document-content xmlns:o="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                                R"(xmlns:t="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:s="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
                                R"(xmlns:f="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"><o:automatic-styles>)"
                                R"(<s:style s:name="I"><s:text-properties f:font-style="italic"/></s:style></o:automatic-styles>)"
                                R"(<o:body><o:text><t:p>a<t:span t:style-name="I">b</t:span></t:p></o:text></o:body></o:document-content>)";
    const DocumentContent doc = read_package(make_odt(content));
    EXPECT_EQ(texts(doc.lines), Lines{U"ab"});
    EXPECT_EQ(doc.fmt_lines[0], (SpanList{{1, 2, FMT_ITALIC}}));
}

TEST(OdtReader, UnreadablePackagesFailWithTheirCause) {
    // The first 300 characters must end in the middle of a token for the parser to report an
    // unclosed one. The number therefore depends on the length of the fixture's opening tags and
    // has to be looked at again when these change.
    const std::string cut = content_xml("<text:p>abc</text:p>").substr(0, 300);
    const struct {
        std::string bytes;
        std::string error_start;
    } cases[] = {
        {"just some text", "Not a zip archive"},
        {testing::make_zip({{"styles.xml", "<x/>"}}), "not an OpenDocument package: no content.xml"},
        {make_odt(cut), "content.xml: unclosed token"},
        {make_odt("\x8f\x12\xa0 ciphertext \x01\x02"), "content.xml: not well-formed"},
        {make_odt(content_xml(R"(<text:p><text:s text:c="many"/></text:p>)")), "invalid space count \"many\""},
    };
    // rfind with position 0 tries only the start of the string, so it tests for a prefix: 0 on a
    // match and npos otherwise. The ends of the messages, such as a position in the XML, stay
    // free. The package is read a second time for the message only when the check fails.
    for (const auto& c : cases) EXPECT_EQ(read_error(c.bytes).rfind(c.error_start, 0), 0u) << read_error(c.bytes);

    // A folder and a missing file must raise the same FormatError as bad content, so a caller
    // needs to handle only one type of exception for a document that cannot be opened.
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.odt");
    EXPECT_THROW(read_odt_body(dir / "folder.odt"), FormatError);
    EXPECT_THROW(read_odt_body(dir / "missing.odt"), FormatError);
}

// Text encrypted with a password is no XML; the manifest says so, and the user is told.
TEST(OdtReader, EncryptedTextIsToldApartFromBrokenText) {
    const std::string ciphertext = "\x8f\x12\xa0 ciphertext \x01\x02";
    const std::string encryption = R"(<manifest:encryption-data manifest:checksum="x">)"
                                   R"(<manifest:algorithm manifest:algorithm-name="aes256-cbc"/></manifest:encryption-data>)";
    const auto package = [&](const std::string& manifest) {
        return testing::make_zip({{"mimetype", "application/vnd.oasis.opendocument.text", false},
                                  {"content.xml", ciphertext},
                                  {"META-INF/manifest.xml", manifest}});
    };
    // Each part has its own entry in the manifest, and encryption data counts only inside the
    // entry of content.xml. With it on meta.xml alone, the text is reported as broken, not as
    // encrypted.
    const auto entries = [](const std::string& content_inside, const std::string& meta_inside) {
        return R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>)"
               R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml">)" +
               content_inside + R"(</manifest:file-entry><manifest:file-entry manifest:full-path="meta.xml">)" + meta_inside +
               "</manifest:file-entry>";
    };
    const std::string encrypted = "the document is encrypted and cannot be opened";
    const std::string broken = "content.xml: not well-formed";
    // The last two cases keep the XML error as the answer: encryption data in a foreign namespace
    // says nothing, and a manifest that cannot be parsed must not replace the error about
    // content.xml with one of its own.
    const struct {
        std::string manifest;
        std::string error_start;
    } cases[] = {
        {R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)" +
             entries(encryption, encryption) + "</manifest:manifest>",
         encrypted},
        // Older packages declare the manifest's namespace only in its DTD.
        {R"(<!DOCTYPE manifest:manifest PUBLIC "-//OpenOffice.org//DTD Manifest 1.0//EN" "Manifest.dtd"><manifest:manifest>)" +
             entries(encryption, "") + "</manifest:manifest>",
         encrypted},
        {R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)" + entries("", encryption) +
             "</manifest:manifest>",
         broken},
        {R"(<manifest:manifest xmlns:manifest="urn:other">)" + entries(encryption, "") + "</manifest:manifest>", broken},
        {"<manifest", broken},
    };
    for (const auto& c : cases) EXPECT_EQ(read_error(package(c.manifest)).rfind(c.error_start, 0), 0u) << c.manifest;
    EXPECT_EQ(read_error(make_odt(ciphertext)).rfind(broken, 0), 0u);
}

TEST(OdtReader, HostilePackagesRefusedInBoundedMemory) {
    // The spans are never closed, so the depth limit has to stop the parser on the way down. If it
    // went on to the end, the closing tags of the fixture would bring a different error.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<text:span>";
    // substr(38) drops the XML declaration of the fixture, which is 38 characters long, because a
    // document type has to stand between the declaration and the root element. The entity b
    // expands to only 8 times 16, or 128, characters, so it is the declaration itself that is
    // refused and not the size of its expansion.
    const std::string laughs =
        R"(<?xml version="1.0"?><!DOCTYPE d [<!ENTITY a "aaaaaaaaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>)" +
        content_xml("<text:p>&b;</text:p>").substr(38);
    // 200 paragraphs of 100,000 spaces add up to 20,000,000 characters. No single text:s is large
    // enough to be refused, so the total has to be kept over the whole document.
    std::string many_spaces;
    for (int i = 0; i < 200; ++i) many_spaces += R"(<text:p><text:s text:c="100000"/></text:p>)";
    // A count with 23 digits does not fit in 64 bits; it must be taken as very large and not, like
    // "2x", as no count. Its paragraph is empty, so the refusal also shows that lines count
    // towards the limit even without characters.
    const struct {
        std::string bytes;
        std::string error_start;
    } cases[] = {
        {testing::make_zip_bomb("content.xml", 300), "content.xml: not well-formed"},
        {make_odt(laughs), "content.xml: document type declarations are not allowed"},
        // Only the manifest may name an external DTD.
        {make_odt(R"(<?xml version="1.0"?><!DOCTYPE office:document-content )"
                  R"(PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "office.dtd">)" +
                  content_xml("<text:p>x</text:p>").substr(38)),
         "content.xml: document type declarations are not allowed"},
        // A cell that would repeat its text past the limit is refused before a copy is made.
        {make_odt(content_xml(R"(<table:table><table:table-row><table:table-cell table:number-columns-repeated="4000000000">)"
                              R"(<text:p>word</text:p></table:table-cell></table:table-row></table:table>)")),
         "the document is larger than 20,000,000 characters"},
        {make_odt(content_xml(R"(<table:table><table:table-row>)"
                              R"(<table:table-cell table:number-columns-repeated="99999999999999999999999">)"
                              R"(<text:p/></table:table-cell></table:table-row></table:table>)")),
         "the document is larger than 20,000,000 characters"},
        {make_odt(content_xml(R"(<text:p><text:s text:c="4000000000"/></text:p>)")), "space count too large"},
        {make_odt(content_xml(many_spaces)), "the document is larger than 20,000,000 characters"},
        // One paragraph of 255 MiB in a package of a few hundred kilobytes.
        {testing::make_zip_bomb("content.xml", 255, content_xml("").substr(0, content_xml("").find("</office:text>")) + "<text:p>",
                                "abcdefgh"),
         "the document is larger than 20,000,000 characters"},
        {make_odt(content_xml("<text:p>" + deep)), "content.xml: XML elements nested too deeply"},
    };
    for (const auto& c : cases) {
        // Bounded memory is the point; a hang would run into the test's own time-out. A
        // document at the limit takes 80 MB as code points; the sanitizer keeps freed memory a while.
        const std::size_t before = testing::reset_peak_memory();
        // The error is kept in a variable so that the package is read once between the reset and
        // the measurement, and both checks speak of the same reading.
        const std::string error = read_error(c.bytes);
        EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << error;
        EXPECT_LT(testing::peak_memory() - before, std::size_t{600} << 20) << error;
    }
}

// What a package gives: the error that refuses it, or the text of its lines.
std::string outcome(const std::string& bytes) {
    // A bar closes every line, so the number of lines can be seen in the text: "ab|" is one line,
    // while "a|b|" would be two. A single string for both results lets one table hold packages
    // that are refused and packages that are read.
    try {
        std::string text;
        for (const auto& line : texts(read_package(bytes).lines)) text += utf8_encode(line) + "|";
        return text;
    } catch (const FormatError& e) {
        return e.what();
    }
}

// Whatever a package is made of, what the reader holds or scans for it is bounded: each piece
// of markup, the markup that yields no text, the names the parser keeps and the styles used.
// The packages are small; what they unpack to is not.
TEST(OdtReader, PackagesBuiltToCostAreRefusedEarly) {
    using testing::deflate_member;
    using testing::deflate_repeating;
    const std::string doc = content_xml("<text:p>a@b</text:p>");
    // The "@" marks where the costly piece goes, between "a" and "b" of one paragraph. A reader
    // that skips the piece gives "ab|"; other output would mean that the piece had split or
    // changed the text. The envelope must not contain an "@" of its own, since the first one found
    // is used.
    const std::string head = doc.substr(0, doc.find('@')), tail = doc.substr(doc.find('@') + 1);
    // In the body text, outside any paragraph.
    const std::string outside = doc.substr(0, doc.find("<text:p>")), after = doc.substr(doc.find("</text:p>") + 9);
    // A cell shown 190,000 times: nearly the limit in characters, from a few bytes of markup.
    const std::string repeated = R"(<table:table><table:table-row><table:table-cell table:number-columns-repeated="190000">)"
                                 "<text:p>" + std::string(100, 'x') + "</text:p></table:table-cell></table:table-row></table:table>";
    const std::string styles = styles_xml("@");
    // The names all differ because the parser stores each distinct name once; one name repeated
    // would cost nothing more. 600,000 of them take about 5.9 million characters of markup, each
    // piece tiny, so only the bound on the parser's own memory can catch them. The spans likewise
    // name 200,000 different styles.
    std::string names, span_styles;
    for (int i = 0; i < 600'000; ++i) names += "<n" + std::to_string(i) + "/>";
    for (int i = 0; i < 200'000; ++i) span_styles += R"(<text:span text:style-name="s)" + std::to_string(i) + R"("/>)";
    // The expected text stops before the column number, which moves with the length of the
    // fixture's opening tags.
    const std::string too_long = "content.xml: markup longer than 4 MiB: line 1, column ";
    const std::string no_text = "content.xml: too much markup for its text: line 1, column ";
    // The cells case holds 190,000 times 100 characters, 19,000,000, below the limit for a
    // document. Copied text must not earn an allowance for markup, so the empty spans after it are
    // still refused. Text outside a paragraph reaches no line and counts like markup that yields
    // nothing.
    const struct {
        const char* shape;
        std::vector<testing::DeflatedMember> members;
        std::string outcome_start;
    } cases[] = {
        {"comment", {deflate_repeating("content.xml", head + "<!--", "x", 100, "-->" + tail)}, too_long},
        {"attribute value",
         {deflate_repeating("content.xml", head + R"(<text:span text:style-name=")", "x", 300, R"(">c</text:span>)" + tail)},
         too_long},
        {"element name", {deflate_repeating("content.xml", head + "<text:", "x", 100, "/>" + tail)}, too_long},
        {"processing instruction", {deflate_repeating("content.xml", head + "<?pi ", "x", 100, "?>" + tail)}, too_long},
        {"attributes", {deflate_repeating("content.xml", head + "<text:span", R"( abcd="")", 100, "/>" + tail)}, too_long},
        {"markup without text", {deflate_repeating("content.xml", head, "<text:span    />", 1200, tail)}, no_text},
        {"markup without text after copied cells",
         {deflate_repeating("content.xml", outside + repeated + "<text:p>", "<text:span    />", 1200, "</text:p>" + after)},
         no_text},
        {"text outside paragraphs", {deflate_repeating("content.xml", outside + "<![CDATA[", "x", 1200, "]]>" + after)},
         no_text},
        {"names", {deflate_member("content.xml", head + names + tail)},
         "content.xml: the XML needs more than 16 MiB to parse: line 1, column "},
        {"span styles", {deflate_member("content.xml", head + span_styles + tail)}, "the text uses too many different styles"},
        // A long piece of markup within the bound, and one in styles.xml, which only loses its styles.
        {"comment under the bound", {deflate_repeating("content.xml", head + "<!--", "x", 3, "-->" + tail)}, "ab|"},
        {"attribute value under the bound",
         {deflate_repeating("content.xml", head + R"(<text:span text:style-name=")", "x", 3, R"("/>)" + tail)}, "ab|"},
        {"comment in styles.xml",
         {deflate_member("content.xml", content_xml("<text:p>ab</text:p>")),
          deflate_repeating("styles.xml", styles.substr(0, styles.find('@')) + "<!--", "x", 30,
                            "-->" + styles.substr(styles.find('@') + 1))},
         "ab|"},
    };
    for (const auto& c : cases) {
        const std::size_t before = testing::reset_peak_memory();
        const std::string got = outcome(testing::zip_of(c.members));
        EXPECT_EQ(got.rfind(c.outcome_start, 0), 0u) << c.shape << ": " << got;
        // The bound is much tighter than the 600 MiB of the test above, because these packages
        // have to be refused while they are being unpacked and not after their content has been
        // gathered.
        EXPECT_LT(testing::peak_memory() - before, std::size_t{160} << 20) << c.shape;
    }
}

}  // namespace
}  // namespace quorbel
