// Serializing an element tree with fixed prefixes for known namespaces.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "formats/xml_tree.hpp"

namespace quorbel {

struct XmlPrefix {
    std::string_view prefix;
    std::string_view uri;
};

// Whether XML 1.0 allows the character in a document at all.
bool is_xml_char(char32_t c);

// The root element and everything in it, without an XML declaration. Namespaces in `fixed`
// get those prefixes; others keep the source's prefix where it is free, or get a made-up one.
// All namespaces are declared on the root. Characters XML forbids are left out, so the result
// is always well-formed.
std::string serialize_xml(const XmlDocument& doc, std::span<const XmlPrefix> fixed);

}  // namespace quorbel
