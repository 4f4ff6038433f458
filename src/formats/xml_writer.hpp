// Serializing an element tree with fixed prefixes for known namespaces.
#pragma once

#include <functional>
#include <memory>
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

// Writes the root element and everything in it, without an XML declaration, appending to
// `out`. At `hole`, an element of the tree, `fill` writes content after the element's leading
// text (in place of its children) and may hand `out` on in pieces as it grows. Namespaces in
// `also_used` are declared as if the tree used them, for what `fill` writes.
class XmlSerializer {
public:
    XmlSerializer(const XmlDocument& doc, std::span<const XmlPrefix> fixed,
                  std::span<const std::string_view> also_used = {});
    ~XmlSerializer();
    XmlSerializer(const XmlSerializer&) = delete;
    XmlSerializer& operator=(const XmlSerializer&) = delete;

    // The prefix written for a declared namespace.
    std::string_view prefix(std::string_view uri) const;
    void write(std::string& out, const XmlElement* hole = nullptr,
               const std::function<void(std::string&)>& fill = {});

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Escapes character data (or an attribute value) for XML, dropping the characters XML forbids.
void append_escaped(std::string& out, std::string_view utf8, bool in_attribute);

// The root element and everything in it, without an XML declaration. Namespaces in `fixed`
// get those prefixes; others keep the source's prefix where it is free, or get a made-up one.
// All namespaces are declared on the root. Characters XML forbids are left out, so the result
// is always well-formed.
std::string serialize_xml(const XmlDocument& doc, std::span<const XmlPrefix> fixed);

}  // namespace quorbel
