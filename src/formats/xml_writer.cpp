/*
 * Turns an element tree back into XML text, with its namespaces declared on the root element.
 * Constructing a serializer walks the whole tree and settles one prefix for each namespace;
 * writing then only looks those prefixes up, so the tree must outlive the serializer and gain no
 * new namespace in between. Text and attribute values pass through append_escaped, while names are
 * written as they stand.
 */
#include "formats/xml_writer.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace quorbel {

// Takes a code point, not a byte: 0x1F and 0xD800 fail, while 0x09 and 0xFFFD pass.
bool is_xml_char(char32_t c) {
    if (c < 0x20) return c == U'\t' || c == U'\n' || c == U'\r';
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

namespace {

constexpr std::string_view XML_NAMESPACE = "http://www.w3.org/XML/1998/namespace";

}  // namespace

// Text is UTF-8 that the tree got from expat or from the UTF-8 encoder, so the characters XML
// forbids can only be C0 controls and the encodings of U+FFFE and U+FFFF.
void append_escaped(std::string& out, std::string_view s, bool in_attribute) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        switch (c) {
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            // A parser reads a bare carriage return as a newline, so it needs a reference in text
            // as well.
            case '\r': out += "&#13;"; continue;
            case '"':
                if (in_attribute) { out += "&quot;"; continue; }
                break;
            // Attribute value normalization would turn a literal tab or newline into a space; a
            // reference survives it.
            case '\t':
                if (in_attribute) { out += "&#9;"; continue; }
                break;
            case '\n':
                if (in_attribute) { out += "&#10;"; continue; }
                break;
            default:
                break;
        }
        // Where char is signed, a UTF-8 byte such as 0xEF is negative and would pass for a control
        // below 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t' && c != '\n') continue;
        // U+FFFE is EF BF BE and U+FFFF is EF BF BF; masking the lowest bit matches both. The 2
        // added here and the loop's own step skip all three bytes.
        if (u == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE) {
            i += 2;
            continue;
        }
        out.push_back(c);
    }
}

class XmlSerializer::Impl {
public:
    Impl(const XmlDocument& doc, std::span<const XmlPrefix> fixed, std::span<const std::string_view> also_used)
        : doc_(doc) {
        // The order sets who wins, since declare() ignores a namespace that has a prefix already:
        // fixed prefixes first, then the source's declarations, then the hints of namespaces
        // merely used. Uses are collected before all that because is_declared() looks at them. If
        // "w" is fixed for one namespace and the source bound it to another, the other becomes
        // "ns1".
        collect(doc.root);
        for (const auto uri : also_used) note_use(uri, {});
        for (const auto& f : fixed) {
            if (is_declared(f.uri)) declare(f.uri, f.prefix);
            else reserve(f.uri, f.prefix);
        }
        for (const auto& d : doc.declarations) declare(d.uri, d.prefix);
        for (const auto& [uri, hint] : used_) declare(uri, hint);
    }

    void run(std::string& out, const XmlElement* hole, const std::function<void(std::string&)>& fill) {
        hole_ = hole;
        fill_ = &fill;
        out_ = &out;
        write(doc_.root, true);
    }

    // Throws std::out_of_range for a namespace that was not declared, which includes the empty one
    // and the built-in xml one.
    std::string_view prefix(std::string_view uri) const { return prefixes_.at(uri); }

private:
    bool is_declared(std::string_view uri) const {
        if (std::any_of(used_.begin(), used_.end(), [&](const auto& u) { return u.first == uri; }))
            return true;
        return std::any_of(doc_.declarations.begin(), doc_.declarations.end(),
                           [&](const auto& d) { return d.uri == uri; });
    }

    void note_use(std::string_view uri, std::string_view hint) {
        if (uri.empty() || uri == XML_NAMESPACE) return;
        for (const auto& u : used_)
            if (u.first == uri) return;
        used_.emplace_back(uri, hint);
    }

    void collect(const XmlElement& e) {
        note_use(e.name.ns, e.prefix);
        for (const auto& a : e.attributes) note_use(a.name.ns, {});
        for (const auto& c : e.children) collect(c);
    }

    bool prefix_taken(std::string_view p) const {
        return std::any_of(prefixes_.begin(), prefixes_.end(), [&](const auto& kv) { return kv.second == p; });
    }

    // A fixed prefix stays out of reach of other namespaces even when its own is not declared.
    void reserve(std::string_view uri, std::string_view prefix) { reserved_.emplace_back(uri, prefix); }

    void declare(std::string_view uri, std::string_view hint) {
        if (uri.empty() || uri == XML_NAMESPACE || prefixes_.count(uri)) return;
        std::string prefix(hint);
        const auto usable = [&](const std::string& p) {
            // An empty hint is refused because no default namespace is ever written: a name
            // without a prefix is in no namespace.
            if (p.empty() || p == "xml" || p == "xmlns" || prefix_taken(p)) return false;
            return std::none_of(reserved_.begin(), reserved_.end(), [&](const auto& r) { return r.second == p; });
        };
        // The hint is tried first, then ns1, ns2 and so on until one is free.
        for (int n = 1; !usable(prefix); ++n) prefix = "ns" + std::to_string(n);
        prefixes_.emplace(uri, prefix);
        order_.emplace_back(uri);
    }

    void write_name(const XmlName& name) {
        if (!name.ns.empty()) {
            *out_ += name.ns == XML_NAMESPACE ? std::string_view("xml") : std::string_view(prefixes_.at(name.ns));
            *out_ += ':';
        }
        *out_ += name.local;
    }

    void write(const XmlElement& e, bool is_root) {
        *out_ += '<';
        write_name(e.name);
        if (is_root) {
            for (const auto& uri : order_) {
                *out_ += " xmlns:";
                *out_ += prefixes_.at(uri);
                *out_ += "=\"";
                append_escaped(*out_, uri, true);
                *out_ += '"';
            }
        }
        for (const auto& a : e.attributes) {
            *out_ += ' ';
            write_name(a.name);
            *out_ += "=\"";
            append_escaped(*out_, a.value, true);
            *out_ += '"';
        }
        // The hole is found by address, so a copy of the element would not match. No output
        // position is kept across the call, so fill may empty the string.
        if (&e == hole_) {
            *out_ += '>';
            append_escaped(*out_, e.text, false);
            if (*fill_) (*fill_)(*out_);
            *out_ += "</";
            write_name(e.name);
            *out_ += '>';
        } else if (e.text.empty() && e.children.empty()) {
            *out_ += "/>";
        } else {
            *out_ += '>';
            append_escaped(*out_, e.text, false);
            for (const auto& c : e.children) {
                write(c, false);
                // The parent writes the tail, so a hole keeps the text after its end tag and the
                // root's own tail is left out.
                append_escaped(*out_, c.tail, false);
            }
            *out_ += "</";
            write_name(e.name);
            *out_ += '>';
        }
    }

    const XmlDocument& doc_;
    std::vector<std::pair<std::string_view, std::string_view>> used_;
    std::vector<std::pair<std::string_view, std::string_view>> reserved_;
    std::unordered_map<std::string_view, std::string> prefixes_;
    // Keeps the order of declaration, which the unordered map does not, so that equal input gives
    // equal output.
    std::vector<std::string_view> order_;
    std::string* out_ = nullptr;
    const XmlElement* hole_ = nullptr;
    const std::function<void(std::string&)>* fill_ = nullptr;
};

XmlSerializer::XmlSerializer(const XmlDocument& doc, std::span<const XmlPrefix> fixed,
                             std::span<const std::string_view> also_used)
    : impl_(std::make_unique<Impl>(doc, fixed, also_used)) {}

// Defined here because unique_ptr can only destroy Impl where the type is complete.
XmlSerializer::~XmlSerializer() = default;

std::string_view XmlSerializer::prefix(std::string_view uri) const { return impl_->prefix(uri); }

void XmlSerializer::write(std::string& out, const XmlElement* hole, const std::function<void(std::string&)>& fill) {
    impl_->run(out, hole, fill);
}

std::string serialize_xml(const XmlDocument& doc, std::span<const XmlPrefix> fixed) {
    std::string out;
    XmlSerializer(doc, fixed).write(out);
    return out;
}

}  // namespace quorbel
