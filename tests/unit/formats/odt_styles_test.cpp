/*
 * Checks how style definitions turn into the two lookups used for formatting: read_text_styles
 * gives each named style its bold and italic flags after following its parents, and
 * read_pagebreak_styles gives the names of styles that start a page. The tests build a small
 * styles document from strings, parse it and look up single names in the result. A flag has three
 * states, true, false and unset, and only an unset one is filled from the parent.
 */
#include "formats/odt_styles.hpp"

#include <gtest/gtest.h>

#include "formats/xml_tree.hpp"
#include "odt_fixture.hpp"

namespace quorbel {
namespace {

// The arguments are in the opposite order to styles_xml, which takes the common styles first.
// Swapped by mistake, the styles would land in the other container and some tests would still
// pass.
XmlDocument part(const std::string& automatic, const std::string& common = "") {
    return parse_xml(testing::styles_xml(common, automatic));
}

// An empty parent leaves the attribute out, so the style has no parent at all and not one with an
// empty name.
std::string style(const std::string& name, const std::string& parent, const std::string& props) {
    return R"(<style:style style:name=")" + name + R"(" style:family="text")" +
           (parent.empty() ? "" : R"( style:parent-style-name=")" + parent + "\"") + "><style:text-properties " +
           props + "/></style:style>";
}

// {} in the expected flags: the style leaves that flag unset.
TEST(OdtStyles, WeightAndSlantOverParents) {
    // 600 is the lowest weight tried that gives bold; 500 gives false, which overrides a bold
    // parent. Values are matched by case: "Bold" is not understood, leaves the flag unset and so
    // lets the parent's value through, true under a bold parent and unset otherwise.
    const struct {
        std::string props;
        bool bold_parent, italic_parent;
        StyleFlags expected;
    } cases[] = {
        {R"(fo:font-weight="bold")", false, false, {true, {}}},
        {R"(fo:font-weight="700")", false, false, {true, {}}},
        {R"(fo:font-weight="600")", false, false, {true, {}}},
        {R"(fo:font-weight="500")", true, false, {false, {}}},
        {R"(fo:font-weight="400")", true, false, {false, {}}},
        {R"(fo:font-weight="normal")", true, false, {false, {}}},
        {R"(fo:font-weight="Bold")", false, false, {}},
        {R"(fo:font-weight="Bold")", true, false, {true, {}}},
        {R"(fo:font-weight="")", true, true, {true, true}},
        {R"(fo:font-style="oblique")", false, false, {{}, true}},
        {R"(fo:font-style="italic")", false, false, {{}, true}},
        {R"(fo:font-style="Italic")", false, false, {}},
        {R"(fo:font-style="Italic")", false, true, {{}, true}},
        {R"(fo:font-style="normal")", false, true, {{}, false}},
        {R"(fo:color="#000000")", true, true, {true, true}},
        {R"(fo:color="#000000")", false, false, {}},
    };
    for (const auto& c : cases) {
        std::string parent_props;
        if (c.bold_parent) parent_props += R"(fo:font-weight="bold" )";
        if (c.italic_parent) parent_props += R"(fo:font-style="italic")";
        const XmlDocument doc = part(style("Parent", "", parent_props) + style("Child", "Parent", c.props));
        EXPECT_EQ(read_text_styles(doc.root).at("Child"), c.expected) << c.props;
    }
}

TEST(OdtStyles, StyleWithoutTextPropertiesTakesItsParents) {
    // C has neither a family nor text properties. It must still get an entry, since a paragraph or
    // span may name it.
    const XmlDocument doc = part(style("P", "", R"(fo:font-weight="bold" fo:font-style="italic")") +
                                 R"(<style:style style:name="C" style:parent-style-name="P"/>)");
    EXPECT_EQ(read_text_styles(doc.root).at("C"), (StyleFlags{true, true}));
}

TEST(OdtStyles, CyclesAndLongChainsEndInPlain) {
    const XmlDocument cycle = part(style("A", "B", "") + style("B", "A", ""));
    EXPECT_EQ(read_text_styles(cycle.root).at("A"), StyleFlags{});
    EXPECT_EQ(read_text_styles(cycle.root).at("B"), StyleFlags{});
    // A flag found on the way round a cycle is kept: A sets nothing itself and takes bold from B
    // before the walk comes back to A.
    const XmlDocument bold_cycle = part(style("A", "B", "") + style("B", "A", R"(fo:font-weight="bold")"));
    EXPECT_EQ(read_text_styles(bold_cycle.root).at("A").bold, true);

    // Twelve styles, each the parent of the one before: only reached within the depth limit
    // when the parents come first.
    std::string forward, backward;
    // S0 has S1 as parent, and so on up to S11, the only bold one. In forward order S0 is resolved
    // first and its walk ends before S11. In backward order each style finds its parent already
    // resolved, so one step is enough and all twelve are bold.
    for (int i = 0; i < 12; ++i) {
        const std::string s = style("S" + std::to_string(i), i < 11 ? "S" + std::to_string(i + 1) : "",
                                    i == 11 ? R"(fo:font-weight="bold")" : "");
        forward += s;
        backward = s + backward;
    }
    // The parsed document is a temporary that ends with the statement, so the map must not refer
    // into it.
    const TextStyleMap fw = read_text_styles(part(forward).root);
    const TextStyleMap bw = read_text_styles(part(backward).root);
    EXPECT_EQ(fw.at("S0").bold, std::nullopt);
    EXPECT_EQ(fw.at("S11").bold, true);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(bw.at("S" + std::to_string(i)).bold, true) << i;
}

TEST(OdtStyles, LaterDefinitionOfANameWins) {
    const XmlDocument doc = part(style("X", "", R"(fo:font-weight="bold")"), style("X", "", R"(fo:font-style="italic")"));
    // The winning definition replaces the other as a whole. Merged, X would be bold and italic;
    // here bold is unset again and only one entry remains.
    EXPECT_EQ(read_text_styles(doc.root).at("X"), (StyleFlags{{}, true}));
    EXPECT_EQ(read_text_styles(doc.root).size(), 1u);
}

TEST(OdtStyles, ParentsMissingHereAreFoundInTheOtherPart) {
    const XmlDocument common = part("", style("Strong", "", R"(fo:font-weight="bold")"));
    const XmlDocument content = part(style("T1", "Strong", R"(fo:font-style="italic")"));
    // The map of the common styles is built first and passed by pointer as a fallback for parents.
    // Without it the unknown parent Strong is no error: T1 keeps its own italic and bold stays
    // unset.
    const TextStyleMap common_map = read_text_styles(common.root);
    EXPECT_EQ(read_text_styles(content.root).at("T1"), (StyleFlags{{}, true}));
    EXPECT_EQ(read_text_styles(content.root, &common_map).at("T1"), (StyleFlags{true, true}));
}

TEST(OdtStyles, PageBreaksComeOnlyFromAStylesOwnParagraphProperties) {
    const XmlDocument doc = part(
        R"(<style:style style:name="Break"><style:paragraph-properties fo:break-before="page"/></style:style>)"
        R"(<style:style style:name="Child" style:parent-style-name="Break"/>)"
        R"(<style:style style:name="After"><style:paragraph-properties fo:break-after="page"/></style:style>)"
        R"(<style:style style:name="Column"><style:paragraph-properties fo:break-before="column"/></style:style>)"
        R"(<style:style><style:paragraph-properties fo:break-before="page"/></style:style>)",
        R"(<style:style style:name="Common"><style:paragraph-properties fo:break-before="page"/></style:style>)");
    // Unlike the text flags, a page break is not inherited, so Child is absent although its parent
    // is Break. A break after the paragraph or to a new column does not count either. The style
    // without a name enters this set under the empty name but gets no entry among the text styles.
    EXPECT_EQ(read_pagebreak_styles(doc.root), (PageBreakStyleSet{"Break", "", "Common"}));
    EXPECT_FALSE(read_text_styles(doc.root).count(""));
    EXPECT_TRUE(read_text_styles(parse_xml("<r/>").root).empty());
}

}  // namespace
}  // namespace quorbel
