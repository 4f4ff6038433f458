#include "formats/odt_writer.hpp"

#include <sys/stat.h>

#include <optional>
#include <stdexcept>

#include "core/atomic_write.hpp"
#include "core/utf8.hpp"
#include "formats/format_error.hpp"
#include "formats/odt_package.hpp"
#include "formats/odt_templates.hpp"
#include "formats/text_runs.hpp"
#include "formats/xml_tree.hpp"
#include "formats/xml_writer.hpp"
#include "formats/zip_package.hpp"

namespace quorbel {
namespace {

bool path_exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string_view span_style_name(int fmt) {
    if (fmt == (FMT_BOLD | FMT_ITALIC)) return STYLE_BOLD_ITALIC;
    if (fmt == FMT_BOLD) return STYLE_BOLD;
    if (fmt == FMT_ITALIC) return STYLE_ITALIC;
    return {};
}

XmlElement* body_text(XmlElement& root) {
    XmlElement* body = root.first_child(NS_OFFICE, "body");
    return body ? body->first_child(NS_OFFICE, "text") : nullptr;
}

// The source's content.xml when it has a body text to rebuild, else the template. Only the
// reading of that member forgives a broken source (copying its members later does not);
// content that reads but is not well-formed fails the save.
XmlDocument base_content(const std::string& source_path) {
    std::optional<ParsedMember> content;
    if (path_exists(source_path)) {
        try {
            const std::string bytes = read_package_file(source_path);
            const ZipReader zip(bytes);
            if (const auto index = zip.find(CONTENT_MEMBER)) content = parse_member(zip, *index);
        } catch (const FormatError&) {
            content.reset();
        }
    }
    if (content && content->size > 0) {
        if (content->error) throw *content->error;
        if (body_text(content->doc->root)) return std::move(*content->doc);
    }
    return parse_xml(CONTENT_TEMPLATE);
}

XmlElement make_style(std::string_view name, std::string_view family) {
    XmlElement style;
    style.name = {NS_STYLE, "style"};
    style.attributes.push_back({{NS_STYLE, "name"}, std::string(name)});
    style.attributes.push_back({{NS_STYLE, "family"}, std::string(family)});
    return style;
}

void add_automatic_styles(XmlElement& root, bool has_spans, bool has_breaks) {
    XmlElement* styles = root.first_child(NS_OFFICE, "automatic-styles");
    if (!styles) {
        auto pos = root.children.begin();
        while (pos != root.children.end() && !pos->name.is(NS_OFFICE, "body")) ++pos;
        XmlElement fresh;
        fresh.name = {NS_OFFICE, "automatic-styles"};
        styles = &*root.children.insert(pos, std::move(fresh));
    }
    std::set<std::string, std::less<>> existing;
    for (const auto& el : styles->children)
        if (el.name.is(NS_STYLE, "style")) existing.emplace(el.attribute(NS_STYLE, "name"));

    if (has_spans) {
        struct TextStyle {
            std::string_view name, weight, style;
        };
        for (const TextStyle& t : {TextStyle{STYLE_BOLD, "bold", "normal"}, TextStyle{STYLE_ITALIC, "normal", "italic"},
                                   TextStyle{STYLE_BOLD_ITALIC, "bold", "italic"}}) {
            if (existing.count(t.name)) continue;
            XmlElement& style = styles->children.emplace_back(make_style(t.name, "text"));
            XmlElement& props = style.append_child({NS_STYLE, "text-properties"});
            props.attributes.push_back({{NS_FO, "font-weight"}, std::string(t.weight)});
            props.attributes.push_back({{NS_FO, "font-style"}, std::string(t.style)});
        }
    }
    if (has_breaks && !existing.count(STYLE_PAGE_BREAK)) {
        XmlElement& style = styles->children.emplace_back(make_style(STYLE_PAGE_BREAK, "paragraph"));
        style.attributes.push_back({{NS_STYLE, "parent-style-name"}, std::string(STYLE_STANDARD)});
        XmlElement& props = style.append_child({NS_STYLE, "paragraph-properties"});
        props.attributes.push_back({{NS_FO, "break-before"}, "page"});
    }
}

// Writes one line's characters so that a reader that collapses white space gets them back:
// a space stays literal only between a non-blank character and more text; every other
// space goes into text:s, tabs into text:tab. Characters XML forbids are dropped.
class ParagraphWriter {
public:
    ParagraphWriter(XmlElement& para, std::u32string_view line) : para_(para) {
        for (std::size_t i = line.size(); i > 0; --i) {
            if (is_xml_char(line[i - 1])) {
                last_ = i - 1;
                break;
            }
        }
    }

    void write_run(const TextRun& run, std::size_t start) {
        XmlElement* target = &para_;
        space_count_ = 0;
        if (run.fmt != 0) {
            target = &para_.append_child({NS_TEXT, "span"});
            target->attributes.push_back({{NS_TEXT, "style-name"}, std::string(span_style_name(run.fmt))});
        }
        for (std::size_t k = 0; k < run.text.size(); ++k) {
            const char32_t c = run.text[k];
            if (!is_xml_char(c)) continue;
            const bool literal_space = c == U' ' && prev_ != 0 && prev_ != U' ' && prev_ != U'\t' && start + k != last_;
            if (c == U' ' && !literal_space) {
                add_space(*target);
            } else if (c == U'\t') {
                target->append_child({NS_TEXT, "tab"});
            } else {
                utf8_append(target->end_text(), c);
            }
            prev_ = c;
        }
    }

private:
    // Neighbouring spaces share one text:s.
    void add_space(XmlElement& target) {
        if (space_count_ > 0 && prev_ == U' ' && target.children.size() == space_index_ + 1 &&
            target.children.back().tail.empty()) {
            auto& attrs = target.children.back().attributes;
            if (attrs.empty()) attrs.push_back({{NS_TEXT, "c"}, ""});
            attrs[0].value = std::to_string(++space_count_);
            return;
        }
        target.append_child({NS_TEXT, "s"});
        space_index_ = target.children.size() - 1;
        space_count_ = 1;
    }

    XmlElement& para_;
    std::size_t last_ = std::u32string_view::npos;
    char32_t prev_ = 0;
    std::size_t space_index_ = 0;
    long space_count_ = 0;
};

void write_paragraphs(XmlElement& text, const std::vector<std::u32string>& lines,
                      const std::vector<SpanList>* fmt_lines, const std::set<int>* pagebreak_lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool breaks = pagebreak_lines && pagebreak_lines->count(static_cast<int>(i));
        XmlElement& para = text.append_child({NS_TEXT, "p"});
        para.attributes.push_back({{NS_TEXT, "style-name"}, std::string(breaks ? STYLE_PAGE_BREAK : STYLE_STANDARD)});
        static const SpanList no_spans;
        const SpanList& spans = fmt_lines && i < fmt_lines->size() ? (*fmt_lines)[i] : no_spans;
        ParagraphWriter writer(para, lines[i]);
        std::size_t pos = 0;
        for (const TextRun& run : split_by_spans(lines[i], spans)) {
            writer.write_run(run, pos);
            pos += run.text.size();
        }
    }
}

std::string build_content(const std::vector<std::u32string>& lines, const std::string& source_path,
                          const std::vector<SpanList>* fmt_lines, const std::set<int>* pagebreak_lines) {
    XmlDocument doc = base_content(source_path);
    body_text(doc.root)->children.clear();

    bool has_spans = false;
    if (fmt_lines)
        for (const auto& spans : *fmt_lines) has_spans = has_spans || !spans.empty();
    const bool has_breaks = pagebreak_lines && !pagebreak_lines->empty();
    if (has_spans || has_breaks) add_automatic_styles(doc.root, has_spans, has_breaks);

    write_paragraphs(*body_text(doc.root), lines, fmt_lines, pagebreak_lines);
    std::string xml(XML_DECLARATION);
    xml += '\n';
    xml += serialize_xml(doc, ODF_NAMESPACES);
    return xml;
}

std::string build_package(const std::vector<std::u32string>& lines, const std::string& source_path,
                          const std::vector<SpanList>* fmt_lines, const std::set<int>* pagebreak_lines) {
    std::string content = build_content(lines, source_path, fmt_lines, pagebreak_lines);

    ZipWriter zip;
    zip.add(MIMETYPE_MEMBER, std::string(ODT_MIMETYPE), false);
    std::string source_bytes;
    std::optional<ZipReader> source;
    if (path_exists(source_path)) {
        source_bytes = read_package_file(source_path);
        source.emplace(source_bytes);
        for (std::size_t i = 0; i < source->size(); ++i) {
            const std::string name = source->name(i);
            if (name == MIMETYPE_MEMBER || name == CONTENT_MEMBER || name == META_MEMBER) continue;
            zip.copy_entry(*source, i);
        }
    } else {
        zip.add(STYLES_MEMBER, std::string(STYLES_TEMPLATE), true);
        zip.add(MANIFEST_MEMBER, std::string(MANIFEST_TEMPLATE), true);
    }
    zip.add(CONTENT_MEMBER, std::move(content), true);
    zip.add(META_MEMBER, build_meta_xml(), true);
    return zip.finish();
}

}  // namespace

void write_odt(const std::vector<std::u32string>& lines, const std::string& dest_path, const std::string& source_path,
               const std::vector<SpanList>* fmt_lines, const std::set<int>* pagebreak_lines) {
    const std::string package = build_package(lines, source_path, fmt_lines, pagebreak_lines);
    try {
        write_file_atomic(dest_path, package);
    } catch (const std::runtime_error& e) {
        throw FormatError(e.what());
    }
}

}  // namespace quorbel
