// A small XML element tree: namespace-resolved names, attributes in document order, and for
// each element its leading text, its children and the text that trails its end tag.
// Comments and processing instructions are not kept.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// Deeper nesting, or a tree that takes more than this, makes parsing fail: they only occur in
// hostile input, and they bound both the recursion over a tree and its memory.
inline constexpr int XML_MAX_DEPTH = 256;
inline constexpr std::size_t XML_MAX_TREE_MEMORY = std::size_t{24} << 20;

// Names view into the pool of the document that holds the element, or into constants of
// static storage duration; an element never moves to another document.
struct XmlName {
    std::string_view ns;  // empty: no namespace
    std::string_view local;
    bool is(std::string_view ns_uri, std::string_view local_name) const {
        return ns == ns_uri && local == local_name;
    }
};

struct XmlAttribute {
    XmlName name;
    std::string value;
};

struct XmlElement {
    XmlName name;
    std::string_view prefix;  // the prefix the source used: a hint for the serializer
    std::vector<XmlAttribute> attributes;
    std::string text;
    std::vector<XmlElement> children;
    std::string tail;

    // The value of an attribute, empty when it is absent.
    std::string_view attribute(std::string_view ns, std::string_view local) const;
    bool has_attribute(std::string_view ns, std::string_view local) const;
    const XmlElement* first_child(std::string_view ns, std::string_view local) const;
    XmlElement* first_child(std::string_view ns, std::string_view local);
    XmlElement& append_child(XmlName child_name);
    // Character data at the current end of the content: the leading text, or the tail of
    // the last child.
    std::string& end_text() { return children.empty() ? text : children.back().tail; }
};

struct XmlNamespaceDecl {
    std::string_view prefix;  // empty for a default namespace
    std::string_view uri;
};

struct XmlDocument {
    XmlElement root;
    // Every namespace the source declared (the first prefix for each), kept so that a
    // re-serialized document still declares prefixes that attribute values may refer to.
    std::vector<XmlNamespaceDecl> declarations;

    std::string_view intern(std::string_view s);

private:
    std::set<std::string, std::less<>> pool_;
};

// How XmlParser reads a document beyond the rules every part obeys.
struct XmlParseOptions {
    // A path of element names below the root: the children of the first element along it,
    // and the text after them, are left out of the tree (though still checked as XML), so
    // that a part about to be rebuilt costs no memory and counts against no limit.
    std::vector<XmlName> hollow;
    // When set, a DOCTYPE that only names an external DTD is let through, and that DTD is
    // read as this text (which outlives the parser), never fetched. Without it, or with
    // declarations of its own, a DOCTYPE is refused.
    std::string_view external_dtd = {};
};

// Parses a document in namespace mode, fed in pieces. Entity declarations are refused, and so
// is a DOCTYPE unless the options say otherwise. Throws FormatError, whose text names the
// problem and its line.
class XmlParser {
public:
    using Options = XmlParseOptions;

    explicit XmlParser(Options options = {});
    ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    void feed(std::string_view chunk);
    XmlDocument finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

XmlDocument parse_xml(std::string_view data);

// What an element with the attributes `atts` (expat's pairs of name and value) adds to a tree.
std::size_t xml_element_memory(const char** atts);
// The error for a tree past XML_MAX_TREE_MEMORY.
std::string xml_tree_too_large();

}  // namespace quorbel
