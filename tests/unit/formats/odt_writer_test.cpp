/*
 * Checks what write_odt puts into a package and that read_odt_body gets the same document back,
 * looking at text, markup, zip records and errors. The tests save into a temporary directory and
 * inspect the result either through the reader or as raw bytes and member text. An empty source
 * path makes a new package from the templates, while a source equal to the target is a re-save
 * that must carry over the other members and styles. The last tests depend on the order of calls,
 * because a save over the writer's own last write may reuse that package's frame instead of
 * reading it.
 */
#include "formats/odt_writer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "formats/format_error.hpp"
#include "formats/odt_reader.hpp"
#include "formats/odt_templates.hpp"
#include "odt_fixture.hpp"
#include "support/line_texts.hpp"
#include "support/unprivileged.hpp"

namespace quorbel {
namespace {

using testing::content_xml;
using testing::make_odt;
using testing::member;
using testing::read_file;
using testing::span_lists;
using testing::texts;
using testing::TempDir;
using testing::write_file;
using Lines = std::vector<std::u32string>;

// One document as write_odt takes it. spans runs parallel to lines, one list a line, each span
// being start, end (exclusive) and format bits: 1 bold, 2 italic, 3 both. breaks holds the
// zero-based indexes of the lines that begin a new page.
struct Doc {
    Lines lines;
    std::vector<SpanList> spans;
    std::set<int> breaks;
};

// Saves without a source, so the result depends on the templates and d alone. The package is read
// before dir goes out of scope, as the returned content has to outlive the file.
DocumentContent save_and_read(const Doc& d) {
    TempDir dir;
    write_odt(d.lines, dir / "d.odt", "", &d.spans, &d.breaks);
    return read_odt_body(dir / "d.odt");
}

// The reader's spans may differ from those written, so each case names both. Overlapping {0,5,1}
// and {3,8,2} come back as three pieces: 0 to 3 bold, 3 to 5 with bits 1|2 = 3, and 5 to 8 italic.
// Equal spans that touch, 0 to 2 and 2 to 4, come back as one. Offsets count code points, not
// bytes: in the non-ASCII case {6,8} covers the two Chinese characters.
TEST(OdtWriter, RoundTrips) {
    const struct {
        const char* what;
        Doc doc;
        std::vector<SpanList> spans_back;  // the canonical form the reader gives
    } cases[] = {
        {"bold", {{U"a bold word"}, {{{2, 6, 1}}}, {}}, {{{2, 6, 1}}}},
        {"italic and both", {{U"it both", U"x"}, {{{0, 2, 2}, {3, 7, 3}}, {{0, 1, 1}}}, {}},
         {{{0, 2, 2}, {3, 7, 3}}, {{0, 1, 1}}}},
        {"overlapping", {{U"0123456789"}, {{{0, 5, 1}, {3, 8, 2}}}, {}}, {{{0, 3, 1}, {3, 5, 3}, {5, 8, 2}}}},
        {"touching equal spans", {{U"abcd"}, {{{0, 2, 1}, {2, 4, 1}}}, {}}, {{{0, 4, 1}}}},
        {"page breaks and empty lines", {{U"", U"two", U"", U""}, {{}, {}, {}, {}}, {0, 2, 3}}, {{}, {}, {}, {}}},
        {"spaces and tabs",
         {{U" lead", U"two  spaces", U"trail ", U"   ", U"\t\ttabs \t mixed\t", U"a \u00A0b"}, {{}, {}, {}, {}, {}, {}}, {}},
         {{}, {}, {}, {}, {}, {}}},
        {"spaces at span edges", {{U"a  b  c "}, {{{1, 3, 1}, {4, 6, 2}}}, {}}, {{{1, 3, 1}, {4, 6, 2}}}},
        {"non-ASCII", {{U"h\u00E9llo \u4E16\u754C \U0001F600", U"<&>\"'"}, {{{6, 8, 2}}, {}}, {}}, {{{6, 8, 2}}, {}}},
    };
    // Text, spans and breaks are compared separately, so a failure shows which of the three was
    // lost. The text and the breaks must return unchanged; just the spans have a canonical form of
    // their own.
    for (const auto& c : cases) {
        const DocumentContent back = save_and_read(c.doc);
        EXPECT_EQ(texts(back.lines), c.doc.lines) << c.what;
        EXPECT_EQ(span_lists(back), c.spans_back) << c.what;
        EXPECT_EQ(back.pagebreak_lines, c.doc.breaks) << c.what;
    }
}

TEST(OdtWriter, CharactersXmlForbidsAreDropped) {
    // The literal is split before the c because a hex escape takes every hex digit that follows:
    // "\x1Fc" would be one character. The ordinary space stays, so the dropped characters leave
    // nothing in their place.
    const DocumentContent back = save_and_read({{U"a\x01 b\uFFFE\x1F" "c\uFFFF"}, {{}}, {}});
    EXPECT_EQ(texts(back.lines), Lines{U"a bc"});
}

// The paragraphs, after the white space that the template keeps before them.
std::string body_of(const std::string& content) {
    // The search starts one past the opening bracket of the office:text tag, so the next bracket
    // found is that of the first paragraph, and the white space between them is skipped.
    const auto start = content.find('<', content.find("<office:text>") + 1);
    return content.substr(start, content.find("</office:text>") - start);
}

// Returns the raw content.xml of a new package, for tests of exact markup that a reading back
// would hide. Null spans or breaks mean that the document has none.
std::string content_of(const Lines& lines, const std::vector<SpanList>* spans = nullptr,
                       const std::set<int>* breaks = nullptr) {
    TempDir dir;
    write_odt(lines, dir / "d.odt", "", spans, breaks);
    return member(read_file(dir / "d.odt"), "content.xml");
}

// Compares the paragraphs byte for byte. These are the writer's choices of markup, which a round
// trip can't show, since several forms read back as the same text.
TEST(OdtWriter, ParagraphMarkup) {
    const std::vector<SpanList> second_word{{{4, 7, 1}}};
    const std::vector<SpanList> ends{{{0, 1, 2}, {3, 4, 1}}};
    const std::vector<SpanList> whole{{{0, 4, 1}}};
    // A break index past the last line: the document below has one line, so index 5 must leave its
    // paragraph with the Standard style.
    const std::set<int> beyond{5};
    const std::set<int> first{0};
    // Long enough to be cut into several stretches of plain text.
    std::u32string long_line;
    std::string long_body = R"(<text:p text:style-name="Standard">)";
    // 800 rounds of 11 characters make a line of 8,800. Each round ends in two spaces, of which
    // the first stays a plain space and the second becomes an element, so a stretch cut at the
    // wrong place would show as a space written in the wrong form.
    for (int i = 0; i < 800; ++i) {
        long_line += U"four five  ";
        long_body += "four five <text:s/>";
    }
    long_body += "</text:p>";
    // White space in XML text is collapsed by a reader, so just one space between other characters
    // may stand plain. In "  a   b\tc " the two leading spaces become one element with a count of
    // 2, the three in the middle become a plain space and a count of 2, and the single space at
    // the end becomes an element without a count.
    const struct {
        Lines lines;
        const std::vector<SpanList>* spans;
        const std::set<int>* breaks;
        std::string body;
    } cases[] = {
        {{U""}, nullptr, nullptr, R"(<text:p text:style-name="Standard"/>)"},
        {{U"one two"}, &second_word, nullptr,
         R"(<text:p text:style-name="Standard">one <text:span text:style-name="T_Bold">two</text:span></text:p>)"},
        {{U"abcd"}, &ends, nullptr,
         R"(<text:p text:style-name="Standard"><text:span text:style-name="T_Italic">a</text:span>bc)"
         R"(<text:span text:style-name="T_Bold">d</text:span></text:p>)"},
        {{U"abcd"}, &whole, nullptr,
         R"(<text:p text:style-name="Standard"><text:span text:style-name="T_Bold">abcd</text:span></text:p>)"},
        {{U"  a   b\tc "}, nullptr, nullptr,
         R"(<text:p text:style-name="Standard"><text:s text:c="2"/>a <text:s text:c="2"/>b<text:tab/>c<text:s/></text:p>)"},
        {{U"x", U"y"}, nullptr, &first,
         R"(<text:p text:style-name="P_PageBreak">x</text:p><text:p text:style-name="Standard">y</text:p>)"},
        {{U"x"}, nullptr, &beyond, R"(<text:p text:style-name="Standard">x</text:p>)"},
        {{U"abcd efgh  ijkl mnop "}, nullptr, nullptr,
         R"(<text:p text:style-name="Standard">abcd efgh <text:s/>ijkl mnop<text:s/></text:p>)"},
        {{U"abc def\tghi jk  l", U"mnopq r"}, nullptr, nullptr,
         R"(<text:p text:style-name="Standard">abc def<text:tab/>ghi jk <text:s/>l</text:p>)"
         R"(<text:p text:style-name="Standard">mnopq r</text:p>)"},
        {{U"word&more<x>ab cd d\u00E9j\u00E0 vu the end"}, nullptr, nullptr,
         "<text:p text:style-name=\"Standard\">word&amp;more&lt;x&gt;ab cd d\u00E9j\u00E0 vu the end</text:p>"},
        {{long_line}, nullptr, nullptr, long_body},
    };
    for (const auto& c : cases) EXPECT_EQ(body_of(content_of(c.lines, c.spans, c.breaks)), c.body);
}

// The automatic-styles element appears only if a span or a page break needs it, and the two kinds
// are added independently of each other.
TEST(OdtWriter, AutomaticStylesOnlyWhenNeeded) {
    const std::vector<SpanList> bold{{{0, 1, 1}}};
    // A list of spans shorter than the lines, here empty for one line. The missing entries count
    // as lines without spans, so the output must equal that for a null pointer.
    const std::vector<SpanList> short_list{};
    const std::set<int> brk{0};
    const std::string plain = content_of({U"x"});
    EXPECT_EQ(plain.find("automatic-styles"), std::string::npos);
    EXPECT_EQ(content_of({U"x"}, &short_list), plain);

    // A single bold span brings in all three text styles, the unused italic ones as well, but not
    // the paragraph style for page breaks.
    const std::string spans = content_of({U"x"}, &bold);
    for (const char* name : {"\"T_Bold\"", "\"T_Italic\"", "\"T_BoldItalic\""}) EXPECT_NE(spans.find(name), std::string::npos);
    EXPECT_EQ(spans.find("P_PageBreak"), std::string::npos);
    // The styles must stand ahead of the body, the order that the OpenDocument schema sets for the
    // children of the root.
    EXPECT_LT(spans.find("<office:automatic-styles>"), spans.find("<office:body>"));

    const std::string breaks = content_of({U"x"}, nullptr, &brk);
    EXPECT_NE(breaks.find(R"(<style:style style:name="P_PageBreak" style:family="paragraph" style:parent-style-name="Standard">)"
                          R"(<style:paragraph-properties fo:break-before="page"/></style:style>)"),
              std::string::npos);
    EXPECT_EQ(breaks.find("T_Bold"), std::string::npos);
}

TEST(OdtWriter, TemplatesAndMeta) {
    // The sizes pin the templates: an edit that adds or drops even one byte fails here and has to
    // be made on purpose.
    EXPECT_EQ(CONTENT_TEMPLATE.size(), 500u);
    EXPECT_EQ(STYLES_TEMPLATE.size(), 506u);
    EXPECT_EQ(MANIFEST_TEMPLATE.size(), 520u);
    EXPECT_EQ(XML_DECLARATION.size(), 38u);
    // The time is passed in, so the result is fixed whatever the clock says. Both dates come out
    // in UTC without a zone suffix.
    const std::string meta = build_meta_xml(1709622489);  // 2024-03-05 07:08:09 UTC
    EXPECT_EQ(meta.size(), 476u);
    EXPECT_NE(meta.find("<meta:creation-date>2024-03-05T07:08:09</meta:creation-date>"), std::string::npos);
    EXPECT_NE(meta.find("<dc:date>2024-03-05T07:08:09</dc:date>"), std::string::npos);
    EXPECT_NE(meta.find("<meta:generator>quorbel_1.0/1.0</meta:generator>"), std::string::npos);
}

// Reads a little-endian 16-bit number, as zip stores them: the bytes 08 00 give 8. The casts to
// unsigned char are needed where char is signed, since a byte of 0xFF would otherwise widen to -1
// and set every higher bit.
std::uint16_t le16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

TEST(OdtWriter, NewPackageLayout) {
    TempDir dir;
    write_odt({U"x"}, dir / "d.odt");
    const std::string bytes = read_file(dir / "d.odt");
    // The mimetype is the first local header, stored, with no extra field, its text at byte 38.
    EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
    // In a local header the compression method is at offset 8 (0 is stored), the length of the
    // name at 26 and that of the extra field at 28. The fixed part takes 30 bytes, so the name of
    // 8 bytes puts the data at 38. This lets a program tell the file's type from fixed offsets
    // without unpacking anything.
    EXPECT_EQ(le16(bytes, 8), 0);
    EXPECT_EQ(le16(bytes, 26), 8);
    EXPECT_EQ(le16(bytes, 28), 0);
    EXPECT_EQ(bytes.substr(30, 8 + 39), "mimetypeapplication/vnd.oasis.opendocument.text");

    const auto entries = testing::list_zip(bytes);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"mimetype", "styles.xml", "META-INF/manifest.xml", "content.xml", "meta.xml"}));
    EXPECT_EQ(entries[0].method, ZIP_CM_STORE);
    EXPECT_TRUE(entries[0].local_extra.empty() && entries[0].central_extra.empty());
    // Starts at 1 because the mimetype, checked above, is the one entry that must not be
    // compressed.
    for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_EQ(entries[i].method, ZIP_CM_DEFLATE) << names[i];
    EXPECT_EQ(entries[1].data, STYLES_TEMPLATE);
    EXPECT_EQ(entries[2].data, MANIFEST_TEMPLATE);
    // rfind with a position of 0 can match at the start alone, so this is a test of the prefix.
    EXPECT_EQ(entries[3].data.rfind(std::string(XML_DECLARATION) + "\n<office:document-content xmlns:office=", 0), 0u);
}

TEST(OdtWriter, ResaveKeepsTheSourcesMembersAndStyles) {
    TempDir dir;
    const std::string path = dir / "d.odt";
    const std::string old_content = content_xml(
        R"(<text:h>Heading</text:h><text:list><text:list-item><text:p>item</text:p></text:list-item></text:list>)",
        R"(<style:style style:name="T_Bold" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>)"
        R"(<style:style style:name="Mine" style:family="paragraph"/>)");
    // A source written by hand with libzip: records of its own for every member.
    {
        int err = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        // The order differs on purpose from that of a saved package: meta.xml and content.xml
        // stand among the others, so the test can see them move to the end.
        const std::vector<testing::ZipMember> members{
            {"mimetype", "application/vnd.oasis.opendocument.text", false},
            {"meta.xml", "<old/>"},
            {"Pictures/p.png", std::string(3000, 'p'), false},
            {"content.xml", old_content},
            {"styles.xml", testing::styles_xml("")},
            {"settings.xml", "<settings/>"},
            {"META-INF/manifest.xml", "<manifest/>"},
        };
        // zip_source_buffer with a last argument of 0 borrows the bytes, and libzip reads them in
        // zip_close. The members must therefore outlive that call, which is why both are in this
        // block.
        for (const auto& m : members) {
            const auto idx = static_cast<zip_uint64_t>(
                zip_file_add(za, m.name.c_str(), zip_source_buffer(za, m.data.data(), m.data.size(), 0), 0));
            zip_set_file_compression(za, idx, m.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
            // Each member gets a time one hour after the one before it, so a time copied from the
            // wrong member, or replaced by the present, is noticed.
            zip_file_set_mtime(za, idx, 1500000000 + static_cast<time_t>(idx) * 3600, 0);
            if (m.name == "Pictures/p.png") {
                zip_file_set_comment(za, idx, "a picture", 9, 0);
                // The upper 16 bits of the attributes hold the Unix mode, here a regular file with
                // permissions 0640.
                zip_file_set_external_attributes(za, idx, 0, ZIP_OPSYS_UNIX, 0100640u << 16);
                const zip_uint8_t extra[] = {1, 2, 3, 4};
                // One extra field is in the local header alone and the other, of a different
                // length, in the central directory alone. A copy that merged the two places or
                // took one for the other would fail the comparison below.
                zip_file_extra_field_set(za, idx, 0xCAFE, ZIP_EXTRA_FIELD_NEW, extra, 4, ZIP_FL_LOCAL);
                zip_file_extra_field_set(za, idx, 0xBEEF, ZIP_EXTRA_FIELD_NEW, extra, 2, ZIP_FL_CENTRAL);
            }
        }
        zip_dir_add(za, "Configurations2/", 0);
        ASSERT_EQ(zip_close(za), 0);
    }
    // Taken from the finished file before the save replaces it, so the comparison is with what
    // libzip really wrote.
    const auto before = testing::list_zip(read_file(path));
    const std::vector<SpanList> spans{{{0, 3, 1}}};
    write_odt({U"new text"}, path, path, &spans);

    const auto after = testing::list_zip(read_file(path));
    std::vector<std::string> names;
    for (const auto& e : after) names.push_back(e.name);
    // Copied members keep the order they had, while content.xml and meta.xml are written anew at
    // the end. The indexes 1, 6 and 7 used further down rest on this order.
    EXPECT_EQ(names, (std::vector<std::string>{"mimetype", "Pictures/p.png", "styles.xml", "settings.xml",
                                               "META-INF/manifest.xml", "Configurations2/", "content.xml",
                                               "meta.xml"}));
    for (const auto& old : before) {
        // These three are left out of the comparison, which asks for members carried over
        // unchanged. The manifest is not left out: a bare <manifest/> has to come through as it
        // was.
        if (old.name == "mimetype" || old.name == "content.xml" || old.name == "meta.xml") continue;
        const auto it = std::find_if(after.begin(), after.end(), [&](const auto& e) { return e.name == old.name; });
        ASSERT_NE(it, after.end());
        EXPECT_EQ(it->data, old.data) << old.name;
        EXPECT_EQ(it->method, old.method) << old.name;
        EXPECT_EQ(it->mtime, old.mtime) << old.name;
        EXPECT_EQ(it->comment, old.comment) << old.name;
        EXPECT_EQ(it->opsys, old.opsys) << old.name;
        EXPECT_EQ(it->attributes, old.attributes) << old.name;
        EXPECT_EQ(it->local_extra, old.local_extra) << old.name;
        EXPECT_EQ(it->central_extra, old.central_extra) << old.name;
    }
    // The picture has its one local extra field. Without this count the comparison above would
    // also pass if both lists were empty.
    EXPECT_EQ(after[1].local_extra.size(), 1u);

    const std::string content = after[6].data;
    // The heading and the list of the source are gone: the new lines replace the whole body, while
    // the styles around it are kept.
    EXPECT_EQ(body_of(content),
              R"(<text:p text:style-name="Standard"><text:span text:style-name="T_Bold">new</text:span> text</text:p>)");
    // The source's own T_Bold stays as it was and is not added again; the other two are.
    EXPECT_NE(content.find(R"(<style:style style:name="T_Bold" style:family="text"><style:text-properties fo:font-style="italic"/>)"),
              std::string::npos);
    // A second search from one past the first hit finds nothing, so the name occurs once.
    const auto first = content.find(R"(style:name="T_Bold")");
    EXPECT_EQ(content.find(R"(style:name="T_Bold")", first + 1), std::string::npos);
    EXPECT_NE(content.find(R"(style:name="Mine")"), std::string::npos);
    EXPECT_NE(content.find(R"(style:name="T_BoldItalic")"), std::string::npos);
    EXPECT_NE(content.find("xmlns:table="), std::string::npos);
    // The source's meta.xml held just <old/>, so a creation date shows that the member was built
    // anew.
    EXPECT_NE(after[7].data.find("<meta:creation-date>"), std::string::npos);
}

// Other programs refuse a package whose manifest leaves out a member, or names another kind of
// document than its mimetype: a re-save lists what it writes and keeps every entry there was,
// whatever shape the manifest came in.
TEST(OdtWriter, ResaveManifestListsEveryMemberItWrites) {
    const std::string head = std::string(XML_DECLARATION) + "\n";
    const std::string ns = R"( xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0")";
    const auto entry = [](const std::string& path, const std::string& type) {
        return R"(<manifest:file-entry manifest:full-path=")" + path + R"(" manifest:media-type=")" + type + "\"/>";
    };
    const std::string text = "application/vnd.oasis.opendocument.text";
    const std::string root = entry("/", text), content = entry("content.xml", "text/xml"),
                      styles = entry("styles.xml", "text/xml"), meta = entry("meta.xml", "text/xml");
    const std::string doctype =
        R"(<!DOCTYPE manifest:manifest PUBLIC "-//OpenOffice.org//DTD Manifest 1.0//EN" "Manifest.dtd">)" "\n";
    // New entries go after the last one and repeat the white space found between entries: a
    // newline and a space in the first case, nothing in the second. The second also shows that
    // styles.xml, which is in the package but merely copied, is not added to the list. In the
    // third the DOCTYPE is dropped, its namespace is written out on the root, and the type of "/"
    // loses its "-template" to agree with the mimetype.
    const struct {
        const char* what;
        std::string before, after;
    } cases[] = {
        {"without meta.xml",
         head + "<manifest:manifest" + ns + ">\n " + root + "\n " + content + "\n " + styles + "\n</manifest:manifest>\n",
         head + "<manifest:manifest" + ns + ">\n " + root + "\n " + content + "\n " + styles + "\n " + meta +
             "\n</manifest:manifest>"},
        {"without content.xml and meta.xml", head + "<manifest:manifest" + ns + ">" + root + "</manifest:manifest>",
         head + "<manifest:manifest" + ns + ">" + root + content + meta + "</manifest:manifest>"},
        // Templates and older packages: the namespace comes from the DTD the DOCTYPE names.
        {"a template's, with a DOCTYPE",
         head + doctype + "<manifest:manifest>\n " + entry("/", text + "-template") + "\n " + content + "\n " + meta +
             "\n</manifest:manifest>",
         head + R"(<manifest:manifest xmlns:manifest="http://openoffice.org/2001/manifest">)" + "\n " + root + "\n " +
             content + "\n " + meta + "\n</manifest:manifest>"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir / "d.odt";
        // The package has no meta.xml although the last manifest lists one; the save creates it,
        // so the entry holds afterwards.
        write_file(path, testing::make_zip({{"mimetype", text, false},
                                            {"content.xml", content_xml("<text:p>old</text:p>")},
                                            {"styles.xml", testing::styles_xml("")},
                                            {"META-INF/manifest.xml", c.before}}));
        write_odt({U"new"}, path, path);
        EXPECT_EQ(member(read_file(path), "META-INF/manifest.xml"), c.after) << c.what;
    }

    // One that declares entities is copied as it is, never read.
    const std::string declares =
        head + R"(<!DOCTYPE manifest:manifest [<!ENTITY e "x">]><manifest:manifest>&e;</manifest:manifest>)";
    TempDir dir;
    const std::string path = dir / "d.odt";
    write_file(path, testing::make_zip({{"mimetype", text, false},
                                        {"content.xml", content_xml("<text:p>old</text:p>")},
                                        {"META-INF/manifest.xml", declares}}));
    write_odt({U"new"}, path, path);
    // Being copied byte for byte, this manifest gains no entry for the meta.xml that the save
    // adds.
    EXPECT_EQ(member(read_file(path), "META-INF/manifest.xml"), declares);
}

TEST(OdtWriter, ResaveOverAnArchiveWithoutContentUsesTheTemplate) {
    TempDir dir;
    const std::string path = dir / "d.odt";
    write_file(path, testing::make_zip({{"extra.txt", "kept"}}));
    write_odt({U"x"}, path, path);
    const auto entries = testing::list_zip(read_file(path));
    // The source had one member, so the other three were added by the save: one ahead of extra.txt
    // and two behind it. The count is asserted because entries is indexed next.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].name, "extra.txt");
    EXPECT_EQ(entries[1].data, "kept");
    EXPECT_EQ(texts(read_odt_body(path).lines), Lines{U"x"});
}

TEST(OdtWriter, FailedSavesKeepTheOldFile) {
    TempDir dir;
    // Styles whose names the writer must escape: kept, they would grow past the markup that a
    // reader allows without text.
    std::string quoted;
    // Single quotes around the value let the double quotes stand unescaped in the source. Four
    // styles of 3 MiB make 12 MiB as read, but written as &quot;, at six bytes each, they would
    // take 72 MiB.
    for (int i = 0; i < 4; ++i)
        quoted += R"(<style:style style:name="Q)" + std::to_string(i) + R"(" style:display-name=')" +
                  std::string(std::size_t{3} << 20, '"') + "'/>";
    const struct {
        const char* what;
        std::string old_bytes;
        std::string error_start;
    } cases[] = {
        {"not a package", "plain text", "Not a zip archive"},
        {"malformed content", testing::make_odt("<office:document-content"), "content.xml: "},
        {"oversized member", testing::make_zip_bomb("Pictures/big.png", 300),
         "member \"Pictures/big.png\" unpacks to more than 256 MiB"},
        {"styles that would not be read again", testing::make_odt(testing::content_xml("", quoted)),
         "the document is too large to be opened again once saved"},
    };
    // Each case starts over on the same path with its own bytes. The save must throw a FormatError
    // whose text begins as given, and the file must then hold exactly the old bytes; reaching the
    // line after write_odt is itself a failure.
    for (const auto& c : cases) {
        const std::string& old = c.old_bytes;
        const std::string path = dir / "d.odt";
        write_file(path, old);
        try {
            write_odt({U"new"}, path, path);
            ADD_FAILURE() << c.what;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error_start, 0), 0u) << e.what();
        }
        EXPECT_EQ(read_file(path), old) << c.what;
    }

    const std::string locked = dir / "locked";
    std::filesystem::create_directory(locked);
    const std::string doc = locked + "/doc.odt";
    write_odt({U"old"}, doc);
    const std::string old = read_file(doc);
    // The document is writable by everyone and the outer directory can be passed through, so what
    // stands in the way is the locked directory alone, which allows no new entries. It is locked
    // last, since the document had to be created in it first.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(doc.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    // The superuser is not held back by permission bits, so the save has to run without those
    // rights to fail at all. The function gives true just for the exact system message; a save
    // that succeeds gives false.
    testing::run_unprivileged([&] {
        try {
            write_odt({U"new"}, doc, doc);
        } catch (const FormatError& e) {
            return std::string(e.what()) == "Permission denied";
        }
        return false;
    });
    EXPECT_EQ(read_file(doc), old);
    EXPECT_THROW(write_odt({U"x"}, dir / "missing/dir.odt"), FormatError);
}

TEST(OdtWriter, ResaveKeepsTheUtf8MarkOfMemberNames) {
    // The first name holds an accented letter as two UTF-8 bytes, the second holds the same letter
    // as the single byte 0x84 of code page 437. Losing or adding the mark would make other
    // programs show the wrong letters.
    const std::string utf8_name = "Pictures/Bild-\xC3\xA4.png", dos_name = "Pictures/\x84.png";
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* buf = zip_source_buffer_create(nullptr, 0, 0, &err);
    // zip_close gives up the archive's reference to the buffer. The extra one taken here keeps the
    // finished bytes readable until zip_source_free further down.
    zip_source_keep(buf);
    zip_t* za = zip_open_from_source(buf, ZIP_CREATE | ZIP_TRUNCATE, &err);
    const std::string content = content_xml("<text:p>old</text:p>");
    zip_file_add(za, "content.xml", zip_source_buffer(za, content.data(), content.size(), 0), 0);
    zip_file_add(za, utf8_name.c_str(), zip_source_buffer(za, "png", 3, 0), ZIP_FL_ENC_UTF_8);
    zip_file_add(za, dos_name.c_str(), zip_source_buffer(za, "dos", 3, 0), ZIP_FL_ENC_CP437);
    ASSERT_EQ(zip_close(za), 0);
    zip_stat_t st;
    // The size is known only after zip_close has written the archive into the buffer, so the
    // string is made to measure here.
    zip_source_stat(buf, &st);
    zip_source_open(buf);
    std::string source(st.size, '\0');
    zip_source_read(buf, source.data(), source.size());
    zip_source_close(buf);
    zip_source_free(buf);
    // Checks the fixture first: if libzip had not set the marks as asked, the result after the
    // save would prove nothing.
    ASSERT_EQ(testing::utf8_marks(source)[utf8_name], true);
    ASSERT_EQ(testing::utf8_marks(source)[dos_name], false);

    TempDir dir;
    write_file(dir / "names.odt", source);
    write_odt({U"new"}, dir / "names.odt", dir / "names.odt");
    const std::string saved = read_file(dir / "names.odt");
    const auto marks = testing::utf8_marks(saved);
    ASSERT_TRUE(marks.count(utf8_name));
    ASSERT_TRUE(marks.count(dos_name));
    EXPECT_TRUE(marks.at(utf8_name));
    EXPECT_FALSE(marks.at(dos_name));
    EXPECT_EQ(testing::member(saved, "Pictures/Bild-\xC3\xA4.png"), "png");
}

// Where a member's records and data stand in a package.
struct MemberPlaces {
    // The first three are offsets from the start of the file: the local header, the first
    // compressed byte and the central directory record. The last is a length in bytes.
    std::size_t local, data, central, compressed_size;
};

// Walks the central directory records by their signature and compares the name at offset 46 of
// each, with its length from offset 28. An unknown name throws, so a patch never lands at a
// made-up place.
MemberPlaces places_of(const std::string& zip, const std::string& name) {
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zip[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(zip[at + 1])) << 8;
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4)) {
        if (zip.compare(at + 46, u16(at + 28), name) != 0) continue;
        const std::size_t local = u32(at + 42);
        // The data begins after the 30 fixed bytes, the name and the extra field of the local
        // header. The lengths are read there because its extra field may differ from the central
        // one. A header at 0 with a name of 8 bytes and no extra field gives 38.
        return {local, local + 30 + u16(local + 26) + u16(local + 28), at, u32(at + 20)};
    }
    throw std::runtime_error("no member " + name);
}

timespec mtime_of(const std::string& path) {
    struct stat st;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so works
    // only in functions that return void.
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mtim;
}

void set_mtime(const std::string& path, timespec mtime) {
    // UTIME_OMIT leaves the access time alone. The system still updates the file's change time, so
    // a case that expects the package to be recognised after this call also shows that the change
    // time is not one of the marks.
    const timespec times[2] = {{0, UTIME_OMIT}, mtime};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Writes over bytes of the file where they stand, as a program that patches a file does.
void patch_in_place(const std::string& path, std::size_t at, const std::string& bytes) {
    // Opening for both reading and writing keeps the contents and the file's identity; opening for
    // output alone would truncate it.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good());
}

// One byte in the middle of content.xml's compressed data, inverted: its checksum no longer holds.
void damage_content_in_place(const std::string& path) {
    const MemberPlaces m = places_of(read_file(path), "content.xml");
    // The middle lies well inside the member's data, so no header is touched: 200 compressed bytes
    // give the 101st. Inverting the byte always changes it, and the size of the file stays the
    // same.
    const std::size_t at = m.data + m.compressed_size / 2;
    patch_in_place(path, at, std::string(1, static_cast<char>(~read_file(path)[at])));
}

TEST(OdtWriter, AResaveOverItsOwnLastWriteWritesWhatAFullReadingWould) {
    // The first save makes the frame; the second, over what the first wrote, reuses it.
    const std::string other_program = make_odt(
        content_xml("\n    <text:p>old</text:p>\n  ", R"(<style:style style:name="Mine" style:family="paragraph"/>)"),
        testing::styles_xml(""));
    // The second case first saves a document that needs no automatic styles, so the reused frame
    // has to gain them. The third goes the other way: the first save uses italics and a page
    // break, the second neither.
    const struct {
        const char* what;
        std::string source;
        Doc first, second;
    } cases[] = {
        {"a new package", "", {{U"plain"}, {{}}, {}}, {{U"plain", U"more"}, {{}, {}}, {}}},
        {"styles added at the second save", "", {{U"plain"}, {{}}, {}},
         {{U"bold  and", U"", U"\tpaged"}, {{{0, 4, FMT_BOLD}}, {}, {}}, {2}}},
        {"another program's frame", other_program, {{U"x"}, {{{0, 1, FMT_ITALIC}}}, {0}},
         {{U"y & <z>"}, {{}}, {}}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string source = dir / "source.odt", mine = dir / "mine.odt", copy = dir / "copy.odt";
        if (!c.source.empty()) write_file(source, c.source);
        write_odt(c.first.lines, mine, c.source.empty() ? "" : source, &c.first.spans, &c.first.breaks);
        // The copy has the same bytes but was put there by the test and not by the writer, so a
        // save over it has to read the package.
        write_file(copy, read_file(mine));
        // meta.xml and new entries carry the time in seconds: both saves must fall in one.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const std::time_t start = std::time(nullptr);
            write_odt(c.second.lines, mine, mine, &c.second.spans, &c.second.breaks);  // as remembered
            write_odt(c.second.lines, copy, copy, &c.second.spans, &c.second.breaks);  // read in full
            if (std::time(nullptr) == start) break;
        }
        // Compares whole packages, zip records and times included, so any shortcut that leaves a
        // trace in the file fails.
        EXPECT_EQ(read_file(mine), read_file(copy)) << c.what;
        EXPECT_EQ(texts(read_odt_body(mine).lines), c.second.lines) << c.what;
    }
}

TEST(OdtWriter, AResaveTrustsItsOwnLastWriteOnlyWhileEveryMarkOfItHolds) {
    // content.xml that cannot be unpacked is forgiven by a re-save, which then starts from the
    // template and loses the old frame; a package known to be the one written keeps it.
    const struct {
        const char* what;
        std::function<void(const std::string& path, timespec written)> change;
        bool frame_kept;
    } cases[] = {
        {"damaged in place, every mark kept", [](const std::string& path, timespec written) {
             damage_content_in_place(path);
             set_mtime(path, written);
         }, true},
        {"content.xml's checksum changed in place, the time kept", [](const std::string& path, timespec written) {
             // The checksum is stored twice, at offset 16 of the central record and 14 of the
             // local header. Both are changed alike, so the two records still agree with each
             // other.
             const MemberPlaces m = places_of(read_file(path), "content.xml");
             patch_in_place(path, m.central + 16, "\x01\x02\x03\x04");
             patch_in_place(path, m.local + 14, "\x01\x02\x03\x04");
             set_mtime(path, written);
         }, false},
        {"damaged and touched", [](const std::string& path, timespec written) {
             damage_content_in_place(path);
             set_mtime(path, {written.tv_sec - 10, written.tv_nsec});
         }, false},
        {"replaced by a damaged copy of the same size and time", [](const std::string& path, timespec written) {
             // The copy is damaged and given the old time under another name, then renamed over
             // the original. Path, size and time are all as before, but it is a different file.
             const std::string other = path + ".other";
             write_file(other, read_file(path));
             damage_content_in_place(other);
             set_mtime(other, written);
             std::filesystem::rename(other, path);
         }, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string source = dir / "source.odt", path = dir / "d.odt";
        // The style Mine is in the source and not in the template, so finding it after the second
        // save tells which frame was used.
        write_file(source, make_odt(content_xml("<text:p>old</text:p>",
                                                R"(<style:style style:name="Mine" style:family="paragraph"/>)")));
        write_odt({U"old"}, path, source);
        c.change(path, mtime_of(path));
        write_odt({U"new"}, path, path);
        const std::string content = member(read_file(path), "content.xml");
        EXPECT_EQ(content.find(R"(style:name="Mine")") != std::string::npos, c.frame_kept) << c.what;
        // The new text must be saved properly in every case; only the frame around it may differ.
        EXPECT_EQ(texts(read_odt_body(path).lines), Lines{U"new"}) << c.what;
    }
}

TEST(OdtWriter, AResaveOverAMalformedPackagePutInPlaceOfItsOwnIsRefused) {
    TempDir dir;
    const std::string path = dir / "d.odt", other = dir / "other.odt";
    write_odt({U"old"}, path);
    // The closing tag does not match the open one. Unlike content that cannot be unpacked, which a
    // re-save forgives, this unpacks well but fails to parse, and the save is refused with the
    // file left as it was.
    write_file(other, make_odt(content_xml("<text:p>x</text:span>")));
    // With the time of the writer's own save, the replacement can't be told apart by its time
    // alone.
    set_mtime(other, mtime_of(path));
    std::filesystem::rename(other, path);
    const std::string malformed = read_file(path);
    EXPECT_THROW(write_odt({U"new"}, path, path), FormatError);
    EXPECT_EQ(read_file(path), malformed);
}

}  // namespace
}  // namespace quorbel
