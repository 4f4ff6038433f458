/*
 * Builds an element tree from XML fed in chunks, through expat callbacks that share one Builder.
 * Its stack holds the open elements, with null for those left out below an element the caller
 * wants hollow; starts push, ends pop, and text goes to the top. A callback that refuses something
 * records the reason and stops expat, and State::parse() throws it once the parser returns. Names
 * are views into the document's pool. Call feed() as often as needed, then finish() once, which
 * moves the document out.
 */
#include "formats/xml_tree.hpp"

#include <cstring>
#include <memory>

#include "formats/expat_parser.hpp"
#include "formats/format_error.hpp"

namespace quorbel {

std::string_view XmlElement::attribute(std::string_view ns, std::string_view local) const {
    for (const auto& a : attributes)
        if (a.name.is(ns, local)) return a.value;
    return {};
}

bool XmlElement::has_attribute(std::string_view ns, std::string_view local) const {
    for (const auto& a : attributes)
        if (a.name.is(ns, local)) return true;
    return false;
}

const XmlElement* XmlElement::first_child(std::string_view ns, std::string_view local) const {
    for (const auto& c : children)
        if (c.name.is(ns, local)) return &c;
    return nullptr;
}

XmlElement* XmlElement::first_child(std::string_view ns, std::string_view local) {
    for (auto& c : children)
        if (c.name.is(ns, local)) return &c;
    return nullptr;
}

XmlElement& XmlElement::append_child(XmlName child_name) {
    children.emplace_back();
    children.back().name = child_name;
    return children.back();
}

std::string_view XmlDocument::intern(std::string_view s) {
    auto it = pool_.find(s);
    if (it == pool_.end()) it = pool_.emplace(s).first;
    return *it;
}

namespace {

struct Builder {
    XML_Parser parser = nullptr;
    XmlDocument* doc = nullptr;
    std::vector<XmlElement*> stack;  // null for an element left out
    std::size_t memory = 0;
    std::string error;
    // Names leading from a child of the root down to the element whose children are left out;
    // hollow[0] is matched at depth 1.
    std::vector<XmlName> hollow;
    std::vector<bool> hollow_seen;      // the first element of each level of the path was met
    std::size_t path_open = 0;          // depth of the deepest open element on the path
    XmlElement* hollow_el = nullptr;
    bool hollow_had_child = false;
    std::string_view external_dtd;

    void stop(std::string why) {
        if (error.empty()) error = std::move(why);
        XML_StopParser(parser, XML_FALSE);
    }

    // "uri SEP local SEP prefix", "uri SEP local" or "local".
    void split_name(const char* raw, XmlName& name, std::string_view* prefix) {
        // With | for the separator, "uri|p|text" gives namespace uri, local name p and prefix
        // text; a name without a separator leaves the namespace empty.
        const std::string_view s(raw);
        const auto first = s.find(XML_NS_SEPARATOR);
        if (first == std::string_view::npos) {
            name.local = doc->intern(s);
            return;
        }
        name.ns = doc->intern(s.substr(0, first));
        const auto rest = s.substr(first + 1);
        const auto second = rest.find(XML_NS_SEPARATOR);
        name.local = doc->intern(rest.substr(0, second));
        if (second != std::string_view::npos && prefix) *prefix = doc->intern(rest.substr(second + 1));
    }
};

void on_start(void* data, const XML_Char* name, const XML_Char** atts) {
    auto& b = *static_cast<Builder*>(data);
    if (!b.error.empty()) return;
    if (b.stack.size() >= static_cast<std::size_t>(XML_MAX_DEPTH)) {
        b.stop("XML elements nested too deeply");
        return;
    }
    const std::size_t depth = b.stack.size();
    // A child of the hollow element, or anything below one, gets a null entry so that on_end()
    // stays in step, and adds nothing to the memory count.
    if (depth > 0 && (!b.stack.back() || b.stack.back() == b.hollow_el)) {
        if (b.stack.back()) b.hollow_had_child = true;
        b.stack.push_back(nullptr);
        return;
    }
    std::size_t n_atts = 0;
    while (atts[2 * n_atts]) ++n_atts;
    b.memory += xml_element_memory(atts);
    if (b.memory > XML_MAX_TREE_MEMORY) {
        b.stop(xml_tree_too_large());
        return;
    }
    // Adding a sibling may move closed elements, but an open element is its parent's newest child,
    // so pointers on the stack stay good.
    XmlElement* el = b.stack.empty() ? &b.doc->root : &b.stack.back()->children.emplace_back();
    b.split_name(name, el->name, &el->prefix);
    // Follows just the first match at each level, directly below the open end of the path. For a
    // path a, b, the first a under the root sets path_open to 1, and the first b in it sets 2 and
    // becomes hollow; a later a or b is stored in full.
    if (depth > 0 && b.path_open == depth - 1 && depth - 1 < b.hollow.size() && !b.hollow_seen[depth - 1] &&
        el->name.is(b.hollow[depth - 1].ns, b.hollow[depth - 1].local)) {
        b.hollow_seen[depth - 1] = true;
        b.path_open = depth;
        if (depth == b.hollow.size()) b.hollow_el = el;
    }
    el->attributes.resize(n_atts);
    for (std::size_t i = 0; i < n_atts; ++i) {
        b.split_name(atts[2 * i], el->attributes[i].name, nullptr);
        el->attributes[i].value = atts[2 * i + 1];
    }
    b.stack.push_back(el);
}

void on_end(void* data, const XML_Char*) {
    auto& b = *static_cast<Builder*>(data);
    if (b.stack.empty()) return;
    // The closing element lies at depth stack.size() - 1; if it is the deepest one on the path,
    // the path steps back to its parent.
    if (b.path_open > 0 && b.path_open == b.stack.size() - 1) --b.path_open;
    // Its siblings to come may move it: once closed it is never looked at again.
    if (b.stack.back() == b.hollow_el) b.hollow_el = nullptr;
    b.stack.pop_back();
}

void on_text(void* data, const XML_Char* s, int len) {
    auto& b = *static_cast<Builder*>(data);
    if (b.stack.empty() || !b.stack.back() || !b.error.empty()) return;
    // Text of the hollow element is kept up to its first child and dropped after it.
    if (b.stack.back() == b.hollow_el && b.hollow_had_child) return;
    if ((b.memory += static_cast<std::size_t>(len)) > XML_MAX_TREE_MEMORY) {
        b.stop(xml_tree_too_large());
        return;
    }
    b.stack.back()->end_text().append(s, static_cast<std::size_t>(len));
}

void on_namespace(void* data, const XML_Char* prefix, const XML_Char* uri) {
    auto& b = *static_cast<Builder*>(data);
    // A null URI ends a default namespace and declares nothing. Otherwise the first prefix seen
    // for a URI is kept, with an empty one for the default namespace.
    if (!uri) return;
    const std::string_view u(uri);
    for (const auto& d : b.doc->declarations)
        if (d.uri == u) return;
    b.doc->declarations.push_back({b.doc->intern(prefix ? prefix : ""), b.doc->intern(u)});
}

// Entities are the road to exponential expansion and to reading other files: no DTD is read
// but the one the caller gives for an external subset.
void on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int has_internal_subset) {
    auto& b = *static_cast<Builder*>(data);
    if (b.external_dtd.empty() || has_internal_subset) b.stop("document type declarations are not allowed");
}

void on_entity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
               const XML_Char*, const XML_Char*) {
    static_cast<Builder*>(data)->stop("entity declarations are not allowed");
}

struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

// Only the external subset can be asked for: no entity is ever declared.
int on_external_dtd(XML_Parser parser, const XML_Char* context, const XML_Char*, const XML_Char*, const XML_Char*) {
    const auto& b = *static_cast<Builder*>(XML_GetUserData(parser));
    // Context is null for the external subset. The identifiers are not looked at: what gets parsed
    // is the caller's text, so no file is opened.
    if (context) return XML_STATUS_ERROR;
    // The child parser takes over the handlers and user data, so on_entity() also applies in the
    // subset; it is freed before its parent.
    const std::unique_ptr<XML_ParserStruct, ParserFree> dtd(XML_ExternalEntityParserCreate(parser, nullptr, nullptr));
    if (!dtd) return XML_STATUS_ERROR;
    return XML_Parse(dtd.get(), b.external_dtd.data(), static_cast<int>(b.external_dtd.size()), XML_TRUE);
}

}  // namespace

// Kept on the heap behind a pointer, since expat holds the address of builder, and builder that of
// doc.
struct XmlParser::State {
    XmlDocument doc;
    Builder builder;
    ExpatParser parser;

    void parse(std::string_view data, bool last) {
        if (parser.parse(data, last) && builder.error.empty()) return;
        throw FormatError((builder.error.empty() ? parser.error() : builder.error) + ": " + parser.place());
    }
};

XmlParser::XmlParser(Options options) : state_(std::make_unique<State>()) {
    XML_Parser p = state_->parser.get();
    Builder& b = state_->builder;
    b.parser = p;
    b.doc = &state_->doc;
    b.hollow = std::move(options.hollow);
    b.hollow_seen.assign(b.hollow.size(), false);
    XML_SetUserData(p, &b);
    XML_SetReturnNSTriplet(p, 1);
    XML_SetElementHandler(p, on_start, on_end);
    XML_SetCharacterDataHandler(p, on_text);
    XML_SetStartNamespaceDeclHandler(p, on_namespace);
    XML_SetStartDoctypeDeclHandler(p, on_doctype);
    XML_SetEntityDeclHandler(p, on_entity);
    if (options.external_dtd.empty()) {
        XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
    } else {
        // Builder keeps a view, so the caller's text must live until parsing ends.
        b.external_dtd = options.external_dtd;
        XML_SetExternalEntityRefHandler(p, on_external_dtd);
        // Without this expat would not ask for the external subset; a document marked standalone
        // is read without it.
        XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);
    }
}

XmlParser::~XmlParser() = default;

void XmlParser::feed(std::string_view chunk) { state_->parse(chunk, false); }

XmlDocument XmlParser::finish() {
    state_->parse({}, true);
    return std::move(state_->doc);
}

std::size_t xml_element_memory(const char** atts) {
    std::size_t memory = sizeof(XmlElement);
    // Names are not counted, as the pool holds each once; an attribute with the value abc adds
    // sizeof(XmlAttribute) + 3.
    for (std::size_t i = 0; atts[i]; i += 2) memory += sizeof(XmlAttribute) + std::strlen(atts[i + 1]);
    return memory;
}

std::string xml_tree_too_large() {
    return "XML elements take more than " + std::to_string(XML_MAX_TREE_MEMORY >> 20) + " MiB";
}

XmlDocument parse_xml(std::string_view data) {
    XmlParser parser;
    parser.feed(data);
    return parser.finish();
}

}  // namespace quorbel
