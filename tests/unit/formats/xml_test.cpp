/*
 * Checks the way from XML text to a tree and back to text. Parsing yields an XmlDocument whose
 * elements hold resolved namespaces, attributes, text and children, or fails with a FormatError
 * whose message the cases compare. Limits on depth and memory and the handling of document types
 * are tested on input that must be refused. The writer cases then serialize a parsed or hand-built
 * tree and compare the exact output, since prefixes and escapes are chosen anew on writing.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/format_error.hpp"
#include "formats/odt_templates.hpp"
#include "formats/xml_tree.hpp"
#include "formats/xml_writer.hpp"

namespace quorbel {
namespace {

constexpr std::string_view NS_A = "urn:a";
constexpr std::string_view NS_B = "urn:b";

// Turns the outcome into a string, so that a case which parses by mistake shows up as a plain
// mismatch. An exception of another type is not caught and fails the test.
std::string parse_error(std::string_view xml) {
    try {
        parse_xml(xml);
    } catch (const FormatError& e) {
        return e.what();
    }
    return "(no error)";
}

// Text before the first child belongs to the parent's text, and text after a child's end tag to
// that child's tail. The comment and the processing instruction leave no trace, and the CDATA
// section joins the characters before it: "in & <raw>".
TEST(XmlTree, KeepsNamesAttributesAndTextPlacement) {
    const XmlDocument doc = parse_xml(
        R"(<?xml version="1.0"?><x:r xmlns:x="urn:a" xmlns="urn:b" x:k="1" plain="2">lead<!-- c -->)"
        R"(<c>in &amp; <![CDATA[<raw>]]></c>tail1<?pi ?><x:d/>tail2</x:r>)");
    const XmlElement& r = doc.root;
    EXPECT_TRUE(r.name.is(NS_A, "r"));
    EXPECT_EQ(r.prefix, "x");
    // The start tag carries four entries, but the two xmlns declarations are not kept as
    // attributes.
    ASSERT_EQ(r.attributes.size(), 2u);
    EXPECT_TRUE(r.attributes[0].name.is(NS_A, "k"));
    EXPECT_TRUE(r.attributes[1].name.is("", "plain"));  // default namespaces never reach attributes
    EXPECT_EQ(r.attribute(NS_A, "k"), "1");
    // A missing attribute reads as an empty string, so this call cannot tell it from one that is
    // present and empty.
    EXPECT_EQ(r.attribute(NS_A, "missing"), "");
    EXPECT_EQ(r.text, "lead");
    ASSERT_EQ(r.children.size(), 2u);
    EXPECT_TRUE(r.children[0].name.is(NS_B, "c"));
    EXPECT_EQ(r.children[0].text, "in & <raw>");
    EXPECT_EQ(r.children[0].tail, "tail1");
    EXPECT_EQ(r.children[1].tail, "tail2");
    // The result points into the children of the element, so it is compared by address.
    EXPECT_EQ(r.first_child(NS_A, "d"), &r.children[1]);
}

TEST(XmlTree, MalformedInputNamesTheProblemAndLine) {
    // rfind with position 0 tests for a prefix, which leaves the exact column open.
    EXPECT_EQ(parse_error("<a>\n<b></a>").rfind("mismatched tag: line 2, column ", 0), 0u);
    EXPECT_EQ(parse_error(""), "no element found: line 1, column 1");
    // Columns count from 1: the three characters of <a> put the ampersand at 4.
    EXPECT_EQ(parse_error("<a>&undefined;</a>"), "undefined entity: line 1, column 4");
}

TEST(XmlTree, HostileInputFailsQuickly) {
    // Fully expanded this would be only 4 x 1000 characters, so it is the declaration itself that
    // is refused, not the size.
    const std::string laughs =
        R"(<?xml version="1.0"?><!DOCTYPE l [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
        R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]><l>&c;&c;&c;&c;</l>)";
    const std::string external = R"(<!DOCTYPE r [<!ENTITY e SYSTEM "file:///etc/passwd">]><r>&e;</r>)";
    // No element is closed, yet the error is about depth: the check runs while start tags are
    // read, before the missing end tags could be noticed.
    std::string nested;
    for (int i = 0; i < 100000; ++i) nested += "<s>";
    std::string wide = "<r>";
    // One element more than the quotient, so the elements alone exceed the memory limit whatever
    // else is counted.
    for (std::size_t i = 0; i <= XML_MAX_TREE_MEMORY / sizeof(XmlElement); ++i) wide += "<e/>";
    wide += "</r>";

    const struct {
        std::string xml;
        std::string error_start;
    } cases[] = {
        {laughs, "document type declarations are not allowed"},
        {external, "document type declarations are not allowed"},
        {"<!DOCTYPE r><r/>", "document type declarations are not allowed"},
        {nested, "XML elements nested too deeply"},
        {wide, "XML elements take more than 24 MiB"},
    };
    for (const auto& c : cases) {
        // A hang would run into the test's own time-out.
        EXPECT_EQ(parse_error(c.xml).rfind(c.error_start, 0), 0u) << parse_error(c.xml);
    }
    // Exactly at the limit: XML_MAX_DEPTH - 1 open elements and one empty element inside them must
    // still parse.
    std::string deep_enough;
    for (int i = 1; i < XML_MAX_DEPTH; ++i) deep_enough += "<s>";
    deep_enough += "<s/>";
    for (int i = 1; i < XML_MAX_DEPTH; ++i) deep_enough += "</s>";
    EXPECT_NO_THROW(parse_xml(deep_enough));
}

// The DTD a part names is never fetched: a caller may give its text, and only for a DOCTYPE
// without declarations of its own.
TEST(XmlTree, AnExternalDtdIsReadOnlyAsTheCallerGivesIt) {
    // The fixed attribute default binds the prefix x on x:r, so a document with the DOCTYPE can
    // use x without declaring it.
    XmlParseOptions with_dtd;
    with_dtd.external_dtd = R"(<!ATTLIST x:r xmlns:x CDATA #FIXED "urn:a">)";
    const auto parse = [](std::string_view xml, const XmlParseOptions& options) {
        XmlParser parser(options);
        parser.feed(xml);
        return parser.finish();
    };
    const std::string doctype = R"(<!DOCTYPE x:r PUBLIC "-//X//DTD R//EN" "r.dtd">)";
    const XmlDocument doc = parse(doctype + "<x:r><x:c/></x:r>", with_dtd);
    EXPECT_TRUE(doc.root.name.is(NS_A, "r"));
    EXPECT_TRUE(doc.root.children.at(0).name.is(NS_A, "c"));
    // The output has no DOCTYPE, so the namespace that came from the DTD must be written as a
    // declaration on the root, or the prefix would be unbound.
    EXPECT_EQ(serialize_xml(doc, {}), R"(<x:r xmlns:x="urn:a"><x:c/></x:r>)");
    EXPECT_TRUE(parse("<x:r xmlns:x=\"urn:b\"/>", with_dtd).root.name.is(NS_B, "r"));

    // The first row names a DTD but the caller gives no text for it; the other two carry
    // declarations of their own, which the given text does not make acceptable.
    const struct {
        std::string xml;
        XmlParseOptions options;
    } refused[] = {
        {doctype + "<x:r/>", {}},
        {R"(<!DOCTYPE x:r SYSTEM "r.dtd" [<!ATTLIST x:r y CDATA "1">]><x:r/>)", with_dtd},
        {R"(<!DOCTYPE x:r [<!ENTITY e SYSTEM "file:///etc/passwd">]><x:r>&e;</x:r>)", with_dtd},
    };
    for (const auto& c : refused) {
        try {
            parse(c.xml, c.options);
            ADD_FAILURE() << c.xml;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("document type declarations are not allowed", 0), 0u) << e.what();
        }
    }
}

std::string reserialize(std::string_view xml) { return serialize_xml(parse_xml(xml), ODF_NAMESPACES); }

// The source binds office to another namespace, so that one is renamed to ns1 and the fixed prefix
// can be used. The calc declaration stays although no element or attribute name uses it, because
// the value "calc:sum" depends on the prefix.
TEST(XmlWriter, FixedPrefixesReplaceTheSourcesAndOthersStay) {
    const std::string in =
        R"(<o:doc xmlns:o="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:t="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
        R"(xmlns:office="urn:other" xmlns:calc="urn:calc" o:version="1.2"><t:p t:f="calc:sum" office:x="y"/><t:p xml:id="a">z</t:p></o:doc>)";
    EXPECT_EQ(reserialize(in),
              R"(<office:doc xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
              R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:ns1="urn:other" xmlns:calc="urn:calc" )"
              R"(office:version="1.2"><text:p text:f="calc:sum" ns1:x="y"/><text:p xml:id="a">z</text:p></office:doc>)");
}

// The default namespace gets a prefix, ns1, since xmlns="urn:d" on the root would also pull in r,
// which has no namespace. Fixed prefixes that are not used are not declared.
TEST(XmlWriter, NamespacesUsedOnlyInsideAreDeclaredOnTheRoot) {
    EXPECT_EQ(reserialize(R"(<r><q:a xmlns:q="urn:q"/><b xmlns="urn:d"/></r>)"),
              R"(<r xmlns:q="urn:q" xmlns:ns1="urn:d"><q:a/><ns1:b/></r>)");
}

// Tabs and line feeds are written as references in attributes, where a parser would turn them into
// spaces, but stay as they are in text. A carriage return needs a reference in both, as a parser
// reads a bare one as a line feed.
TEST(XmlWriter, EscapesAndDropsWhatXmlForbids) {
    XmlDocument doc;
    doc.root.name = {"", "r"};
    doc.root.attributes.push_back({{"", "v"}, "a\"<&>\t\n\r\x01"});
    doc.root.text = "x<&>\"\r\t\n\x01\x1F\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD" "end";
    const std::string out = serialize_xml(doc, {});
    EXPECT_EQ(out, "<r v=\"a&quot;&lt;&amp;&gt;&#9;&#10;&#13;\">x&lt;&amp;&gt;\"&#13;\t\n\xEF\xBF\xBD" "end</r>");
    // Reading the output back gives the input without the forbidden characters; U+FFFD is allowed
    // and survives.
    const XmlDocument back = parse_xml(out);
    EXPECT_EQ(back.root.attribute("", "v"), "a\"<&>\t\n\r");
    EXPECT_EQ(back.root.text, "x<&>\"\r\t\n\xEF\xBF\xBD" "end");
}

}  // namespace
}  // namespace quorbel
