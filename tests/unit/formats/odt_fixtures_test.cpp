// Packages made by other office programs (committed under tests/fixtures/): each is read,
// saved over a copy of itself, and read back the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "formats/format_error.hpp"
#include "formats/odt_reader.hpp"
#include "formats/odt_templates.hpp"
#include "formats/odt_writer.hpp"
#include "odt_fixture.hpp"
#include "support/line_texts.hpp"

namespace quorbel {
namespace {

using testing::span_lists;
using testing::TempDir;
using testing::texts;
using Lines = std::vector<std::u32string>;

struct Expected {
    const char* file;
    Lines lines;
    std::vector<SpanList> spans;
    std::set<int> breaks;
};

const Expected FIXTURES[] = {
    // Bold and italic set directly, through paragraph and character styles, a numeric weight;
    // page breaks from an automatic and a named style.
    {"formatting.odt",
     {U"Plain, then bold, italic and both set directly.", U"A bold paragraph style with a stressed word.",
      U"Its child adds italic.", U"Character styles: strong stress and semibold.",
      U"A page break before this paragraph.", U"Another, through a named style.", U"Two",
      U"lines, a\ttab and spaces."},
     {{{12, 16, 1}, {18, 24, 2}, {29, 33, 3}}, {{0, 28, 1}, {28, 43, 3}, {43, 44, 1}}, {{0, 22, 2}},
      {{18, 31, 1}, {36, 44, 1}}, {}, {}, {}, {}},
     {4, 5}},
    // Headings whose bold and italic come through parent styles, a footnote, lists, a nested
    // list and a table.
    {"structures.odt",
     {U"A heading", U"Text with a footnote. The note\u2019s text.", U"first item", U"second item", U"nested item",
      U"another nested", U"numbered", U"list", U"Name", U"Value", U"cell one", U"cell two", U"A smaller heading",
      U"Last paragraph with bold and italic."},
     {{{0, 9, 1}}, {}, {}, {}, {}, {}, {}, {}, {{0, 4, 1}}, {{0, 5, 1}}, {}, {}, {{0, 17, 3}}, {{20, 24, 1}, {29, 35, 2}}},
     {}},
    // A section, a frame inside a paragraph, a table; the page header and footer are no body text.
    {"layout.odt",
     {U"Before the section.", U"Inside a section.", U"Anchor of a frame: frame text after it.", U"Cell A", U"Cell B",
      U"After the table."},
     {{}, {{9, 16, 1}}, {}, {}, {}, {}},
     {}},
    // Bold and italic that character styles take from their parents, over two generations, and
    // a child that turns its parent's bold off. Direct italic inside a span of a child style is
    // an inner span whose automatic style sets italic alone: the bold around it stays.
    {"character-styles.odt",
     {U"Bold through its parent.", U"Italic through its parent.", U"Both through two generations.",
      U"Plain again: the child turns bold off.", U"Direct italic on a bold child."},
     {{{0, 4, 1}}, {{0, 6, 2}}, {{0, 4, 3}}, {}, {{19, 29, 3}}},
     {}},
    // Character style plus direct formatting, as that office program writes it: an automatic
    // style inside a character style, which sets bold, turns it off, or says nothing of either.
    {"nested-spans.odt",
     {U"An emphasis with bold inside.", U"A strong word unbolded here.", U"A red coloured stress."},
     {{{3, 17, 2}, {17, 21, 3}, {21, 28, 2}}, {{2, 14, 1}, {22, 27, 1}}, {{2, 21, 2}}},
     {}},
    // Footnotes from a markup converter: the citation mark is made by the office program, the
    // note's paragraphs are words of their own.
    {"notes.odt",
     {U"Some text Footnote text. goes on.", U"A second paragraph with a longer note The note has two paragraphs. ."},
     {{}, {}},
     {}},
    // Comments with their author and date, one of them over a range of words.
    {"comments.odt",
     {U"An a comment word annotated word.", U"Glued second note in two paragraphs here."},
     {{}, {}},
     {}},
    // A text box, a picture with a title and a description, and a picture with a caption.
    {"text-boxes.odt",
     {U"Help Right justified picture. after the box.", U"Lorem ipsum dolor.", U"Caption",
      U"Illustration 1: A red square. follows."},
     {{}, {}, {}, {}},
     {}},
    // Cells that stand for two and three columns (written by hand: that office program writes
    // each cell out when it saves).
    {"repeated-cells.odt",
     {U"Before the table.", U"Name", U"Same", U"Same", U"Total due", U"none", U"Total due", U"none", U"Total due",
      U"none", U"After the table."},
     {{}, {}, {}, {}, {{0, 5, 1}}, {}, {{0, 5, 1}}, {}, {{0, 5, 1}}, {}, {}},
     {}},
    // A package without meta.xml, as small converters write it (written by hand).
    {"no-meta.odt", {U"A package without metadata", U"Written by a small converter."}, {{{0, 26, 1}}, {}}, {}},
    // A template shipped with that office program, whose manifest names its DTD in a DOCTYPE.
    {"report-template.ott",
     {U"GroupField1", U"G1xxx", U"GroupField2", U"G2xxx", U"GroupField3", U"G3xxx", U"GroupField4", U"G4xxx",
      U"Column1", U"Column2", U"Column3", U"Column4", U"C1xxx", U"C2xxx", U"C3xxx", U"C4xxx", U"xxxxx", U"xxxxx",
      U"xxxxx", U"xxxxx", U"", U""},
     std::vector<SpanList>(22),
     {}},
    // What an office program makes of a web page: a text-web package.
    {"web.odt",
     {U"Web heading", U"A web page with bold and italic words, and caf\u00E9.", U"one", U"two"},
     {{{0, 11, 1}}, {{16, 20, 1}, {25, 31, 2}}, {}, {}},
     {}},
};

// What a manifest lists, read as text so that it can be any shape a program wrote.
struct Manifest {
    std::set<std::string> paths;
    std::string root_type;
};

Manifest manifest_of(const std::string& package) {
    const std::string xml = testing::member(package, "META-INF/manifest.xml");
    const std::regex entry(R"(<manifest:file-entry\b[^>]*>)");
    const std::regex path(R"re(manifest:full-path="([^"]*)")re"), type(R"re(manifest:media-type="([^"]*)")re");
    Manifest out;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), entry); it != std::sregex_iterator(); ++it) {
        const std::string tag = it->str();
        std::smatch p, t;
        if (!std::regex_search(tag, p, path)) continue;
        out.paths.insert(p[1]);
        if (p[1] == "/" && std::regex_search(tag, t, type)) out.root_type = t[1];
    }
    return out;
}

void expect_document(const DocumentContent& doc, const Expected& e, const char* when) {
    EXPECT_EQ(texts(doc.lines), e.lines) << e.file << when;
    EXPECT_EQ(span_lists(doc), e.spans) << e.file << when;
    EXPECT_EQ(doc.pagebreak_lines, e.breaks) << e.file << when;
}

TEST(OdtFixtures, ReadSavedAndReadAgain) {
    for (const Expected& e : FIXTURES) {
        const std::string source = std::string(QUORBEL_FIXTURES) + "/" + e.file;
        const DocumentContent doc = read_odt_body(source);
        expect_document(doc, e, "");

        TempDir dir;
        const std::string copy = dir / e.file;
        std::filesystem::copy_file(source, copy);
        write_odt(DocumentLines(doc.lines, &doc.fmt_lines), copy, copy, &doc.pagebreak_lines);
        expect_document(read_odt_body(copy), e, " after a re-save");

        // The members other programs need are all still there, their names marked as UTF-8
        // as they were, and the manifest lists them and what was written, as a text document.
        const std::string before = testing::read_file(source), after = testing::read_file(copy);
        for (const auto& entry : testing::list_zip(before))
            EXPECT_NO_THROW(testing::member(after, entry.name)) << e.file << ": " << entry.name;
        const Manifest listed_before = manifest_of(before), listed_after = manifest_of(after);
        EXPECT_EQ(listed_after.root_type, ODT_MIMETYPE) << e.file;
        std::set<std::string> must_list = listed_before.paths;
        must_list.insert({"content.xml", "meta.xml"});
        for (const std::string& path : must_list) EXPECT_TRUE(listed_after.paths.count(path)) << e.file << ": " << path;
        const auto marks_before = testing::utf8_marks(before), marks_after = testing::utf8_marks(after);
        for (const auto& [name, marked] : marks_before) {
            if (name != "mimetype" && name != "content.xml" && name != "meta.xml") {
                EXPECT_EQ(marks_after.at(name), marked) << e.file << ": " << name;
            }
        }
    }
}

TEST(OdtFixtures, AnEncryptedDocumentSaysSo) {
    try {
        read_odt_body(std::string(QUORBEL_FIXTURES) + "/encrypted.odt");
        ADD_FAILURE() << "encrypted.odt opened";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "the document is encrypted and cannot be opened");
    }
}

TEST(OdtFixtures, ResavedWebPageHasAManifestThatAgreesWithItsMimetype) {
    TempDir dir;
    const std::string copy = dir / "web.odt";
    std::filesystem::copy_file(std::string(QUORBEL_FIXTURES) + "/web.odt", copy);
    const std::string root_entry = R"(manifest:full-path="/")";
    ASSERT_NE(testing::member(testing::read_file(copy), "META-INF/manifest.xml").find("opendocument.text-web"),
              std::string::npos);
    write_odt({U"New text"}, copy, copy);
    const std::string package = testing::read_file(copy);
    EXPECT_EQ(testing::member(package, "mimetype"), ODT_MIMETYPE);
    const std::string manifest = testing::member(package, "META-INF/manifest.xml");
    EXPECT_EQ(manifest.find("text-web"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(R"(manifest:full-path="/" manifest:version="1.3" manifest:media-type=")" +
                            std::string(ODT_MIMETYPE) + "\""),
              std::string::npos)
        << manifest;
    // Its other entries stay as they were.
    EXPECT_NE(manifest.find(R"(manifest:full-path="content.xml" manifest:media-type="text/xml")"), std::string::npos)
        << manifest;

    // A manifest that already agrees is copied byte for byte.
    const std::string text_package = dir / "text.odt";
    std::filesystem::copy_file(std::string(QUORBEL_FIXTURES) + "/layout.odt", text_package);
    const std::string old_manifest = testing::member(testing::read_file(text_package), "META-INF/manifest.xml");
    write_odt({U"x"}, text_package, text_package);
    EXPECT_EQ(testing::member(testing::read_file(text_package), "META-INF/manifest.xml"), old_manifest);
}

}  // namespace
}  // namespace quorbel
