/*
 * Parses the manifest member into a tree and answers two questions from it: whether a member is
 * listed as encrypted, and what text a re-save needs in the manifest's place. Both take the
 * namespace from the root element first and pass it to their lookups, since older manifests use
 * another one. XML that does not parse, or a root that is no manifest, counts as not encrypted and
 * as nothing to replace.
 */
#include "formats/odt_manifest.hpp"

#include "formats/odt_templates.hpp"
#include "formats/xml_writer.hpp"

namespace quorbel {
namespace {

// What the manifest DTD of older packages says: the prefix "manifest" is bound to the
// namespace of that time.
constexpr std::string_view NS_MANIFEST_DTD = "http://openoffice.org/2001/manifest";
// The fixed default supplies xmlns:manifest on a root element that lacks it; otherwise the prefix
// would be unbound.
constexpr std::string_view MANIFEST_DTD =
    R"(<!ATTLIST manifest:manifest xmlns:manifest CDATA #FIXED "http://openoffice.org/2001/manifest">)";

// The namespace of the manifest's names, when `root` is a manifest at all.
std::optional<std::string_view> manifest_namespace(const XmlElement& root) {
    const std::string_view ns = root.name.ns;
    if (root.name.local != "manifest" || (ns != NS_MANIFEST && ns != NS_MANIFEST_DTD)) return std::nullopt;
    return ns;
}

const XmlElement* entry_for(const XmlElement& root, std::string_view ns, std::string_view path) {
    for (const auto& entry : root.children)
        if (entry.name.is(ns, "file-entry") && entry.attribute(ns, "full-path") == path) return &entry;
    return nullptr;
}

}  // namespace

ParsedMember parse_manifest(const ZipReader& zip, std::size_t index) {
    XmlParser::Options options;
    options.external_dtd = MANIFEST_DTD;
    return parse_member(zip, index, ODT_MAX_TREE_MEMBER_SIZE, std::move(options));
}

bool package_encrypts(const ZipReader& zip, std::string_view member) {
    const auto index = zip.find(MANIFEST_MEMBER);
    if (!index) return false;
    try {
        const ParsedMember manifest = parse_manifest(zip, *index);
        if (!manifest.doc) return false;
        const auto ns = manifest_namespace(manifest.doc->root);
        const XmlElement* entry = ns ? entry_for(manifest.doc->root, *ns, member) : nullptr;
        // An entry is found only when ns is set, so ns can be dereferenced here.
        return entry && entry->first_child(*ns, "encryption-data");
    } catch (const FormatError&) {
        // The reader asks this while handling an error of its own, which a throw from here would
        // replace.
        return false;
    }
}

std::optional<std::string> manifest_for_resave(const ZipReader& source, std::size_t index) {
    ParsedMember manifest = parse_manifest(source, index);
    if (!manifest.doc) return std::nullopt;
    XmlElement& root = manifest.doc->root;
    const auto ns = manifest_namespace(root);
    if (!ns) return std::nullopt;
    bool changed = false;
    for (auto& entry : root.children) {
        if (!entry.name.is(*ns, "file-entry") || entry.attribute(*ns, "full-path") != "/") continue;
        for (auto& a : entry.attributes) {
            if (!a.name.is(*ns, "media-type") || a.value == ODT_MIMETYPE) continue;
            a.value = ODT_MIMETYPE;
            changed = true;
        }
    }
    for (const std::string_view written : {CONTENT_MEMBER, META_MEMBER}) {
        if (entry_for(root, *ns, written)) continue;
        // Laid out as the entries before it.
        const std::string last_tail = root.children.empty() ? std::string() : root.children.back().tail;
        // A tail is the text after an element. The old last child takes the indent that precedes
        // the first one, and the new entry takes the old closing tail: with a newline and one
        // space before each entry and a bare newline before the end tag, both stay so. The closing
        // tail is copied first because this line overwrites it.
        if (!root.children.empty()) root.children.back().tail = root.text;
        XmlElement& entry = root.append_child({*ns, "file-entry"});
        entry.attributes.push_back({{*ns, "full-path"}, std::string(written)});
        entry.attributes.push_back({{*ns, "media-type"}, "text/xml"});
        entry.tail = last_tail;
        changed = true;
    }
    if (!changed) return std::nullopt;
    std::string xml(XML_DECLARATION);
    xml += '\n';
    xml += serialize_xml(*manifest.doc, ODF_NAMESPACES);
    return xml;
}

}  // namespace quorbel
