#include "formats/odt_reader.hpp"

#include <optional>

#include "formats/format_error.hpp"
#include "formats/odt_package.hpp"
#include "formats/odt_styles.hpp"
#include "formats/odt_templates.hpp"
#include "formats/text_runs.hpp"
#include "formats/xml_tree.hpp"
#include "formats/zip_package.hpp"

namespace quorbel {
namespace {

struct PackageXml {
    XmlDocument content;
    std::optional<XmlDocument> styles;
};

PackageXml read_package(const std::string& path) {
    const std::string bytes = read_package_file(path);
    const ZipReader zip(bytes);
    const auto content_index = zip.find(CONTENT_MEMBER);
    if (!content_index) throw FormatError("not an OpenDocument package: no content.xml");
    ParsedMember content = parse_member(zip, *content_index);
    if (content.error) throw *content.error;
    PackageXml xml{std::move(*content.doc), std::nullopt};
    if (const auto styles_index = zip.find(STYLES_MEMBER)) {
        // Without its styles the text still reads, only less formatted.
        try {
            if (ParsedMember styles = parse_member(zip, *styles_index); styles.doc) xml.styles = std::move(styles.doc);
        } catch (const FormatError&) {
        }
    }
    return xml;
}

// Elements under the body whose paragraphs are not the document's text: deleted text kept
// for change tracking, and the templates of generated indexes.
bool holds_no_document_text(const XmlElement& el) {
    if (el.name.ns != NS_TEXT) return false;
    const std::string_view local = el.name.local;
    return local == "tracked-changes" || (local.size() > 7 && local.substr(local.size() - 7) == "-source");
}

class BodyReader {
public:
    BodyReader(const TextStyleMap& styles, const PageBreakStyleSet& breaks) : styles_(styles), breaks_(breaks) {
        doc_.lines.clear();
        doc_.fmt_lines.clear();
    }

    // Recursion is bounded by the parser's depth limit.
    void read_container(const XmlElement& container) {
        for (const auto& el : container.children) {
            const std::string_view local = el.name.local;
            if (local == "p" || local == "h") read_paragraph_element(el);
            else if (!holds_no_document_text(el)) read_container(el);
        }
    }

    DocumentContent finish() {
        if (doc_.lines.empty()) return DocumentContent{};
        return std::move(doc_);
    }

private:
    void read_paragraph_element(const XmlElement& el) {
        const std::string sn(el.attribute(NS_TEXT, "style-name"));
        const auto it = styles_.find(sn);
        const StyleFlags base = it == styles_.end() ? StyleFlags{} : it->second;
        auto para = runs_to_lines(read_paragraph(el, base.bold, base.italic, &styles_, &budget_));
        if (breaks_.count(sn)) doc_.pagebreak_lines.insert(static_cast<int>(doc_.lines.size()));
        for (auto& line : para.lines) doc_.lines.push_back(std::move(line));
        for (auto& spans : para.spans) doc_.fmt_lines.push_back(std::move(spans));
    }

    const TextStyleMap& styles_;
    const PageBreakStyleSet& breaks_;
    std::size_t budget_ = ODT_MAX_DOCUMENT_CHARS;
    DocumentContent doc_;
};

}  // namespace

DocumentContent read_odt_body(const std::string& path) {
    const PackageXml xml = read_package(path);
    const XmlElement& root = xml.content.root;

    // A name means content.xml's style where it defines one, else styles.xml's; parents of
    // content.xml's styles are found in either part.
    TextStyleMap styles;
    PageBreakStyleSet breaks = read_pagebreak_styles(root);
    if (xml.styles) {
        TextStyleMap common = read_text_styles(xml.styles->root);
        styles = read_text_styles(root, &common);
        for (const auto& name : read_pagebreak_styles(xml.styles->root))
            if (!styles.count(name)) breaks.insert(name);
        styles.merge(common);  // on a clash content.xml's entry stays
    } else {
        styles = read_text_styles(root);
    }

    const XmlElement* body = root.first_child(NS_OFFICE, "body");
    const XmlElement* text = body ? body->first_child(NS_OFFICE, "text") : nullptr;
    if (!text) return DocumentContent{};
    BodyReader reader(styles, breaks);
    reader.read_container(*text);
    return reader.finish();
}

std::vector<std::u32string> read_odt_lines(const std::string& path) { return read_odt_body(path).lines; }

}  // namespace quorbel
