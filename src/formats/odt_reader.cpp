#include "formats/odt_reader.hpp"

#include <limits>
#include <optional>

#include "formats/expat_parser.hpp"
#include "formats/format_error.hpp"
#include "formats/line_sink.hpp"
#include "formats/odt_manifest.hpp"
#include "formats/odt_package.hpp"
#include "formats/odt_styles.hpp"
#include "formats/odt_templates.hpp"
#include "formats/style_labels.hpp"
#include "formats/text_runs.hpp"
#include "formats/xml_tree.hpp"
#include "formats/zip_package.hpp"

namespace quorbel {
namespace {

// An expat name in namespace mode: "uri SEP local" or "local".
XmlName split_name(const char* raw) {
    const std::string_view s(raw);
    const auto sep = s.find(XML_NS_SEPARATOR);
    if (sep == std::string_view::npos) return {{}, s};
    return {s.substr(0, sep), s.substr(sep + 1)};
}

// A refusal of the XML itself, which names the member and the place, as the parser's own
// errors do.
struct XmlRefusal : FormatError {
    using FormatError::FormatError;
};

// Elements under the body whose paragraphs are not the document's text: deleted text kept
// for change tracking, and the templates of generated indexes.
bool holds_no_document_text(const XmlName& name) {
    if (name.ns != NS_TEXT) return false;
    const std::string_view local = name.local;
    return local == "tracked-changes" || (local.size() > 7 && local.substr(local.size() - 7) == "-source");
}

// The style containers of content.xml, kept as a small tree of their elements and
// attributes (their text means nothing to styles).
class StyleTreeBuilder {
public:
    StyleTreeBuilder() { doc_.root.name = {NS_OFFICE, "document-content"}; }

    void start(const char* name, const char** atts) {
        if ((memory_ += xml_element_memory(atts)) > XML_MAX_TREE_MEMORY) throw XmlRefusal(xml_tree_too_large());
        XmlElement& el = stack_.empty() ? doc_.root.children.emplace_back() : stack_.back()->children.emplace_back();
        el.name = intern(split_name(name));
        for (std::size_t i = 0; atts[i]; i += 2) el.attributes.push_back({intern(split_name(atts[i])), atts[i + 1]});
        stack_.push_back(&el);
    }
    void end() { stack_.pop_back(); }
    bool open() const { return !stack_.empty(); }
    const XmlElement& root() const { return doc_.root; }

private:
    XmlName intern(XmlName n) { return {doc_.intern(n.ns), doc_.intern(n.local)}; }

    XmlDocument doc_;
    std::vector<XmlElement*> stack_;  // only the open elements, which no sibling can move
    std::size_t memory_ = 0;
};

// What an element of content.xml is to the reader.
enum class Part : unsigned char {
    root, ignored, styles, body, text, container, repeated_cell, paragraph, inline_element
};

// The columns a table cell stands for; a count too large to hold is held as the largest,
// which no document within the limit can repeat.
std::size_t columns_repeated(const char** atts) {
    constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = 0; atts[i]; i += 2) {
        if (!split_name(atts[i]).is(NS_TABLE, "number-columns-repeated")) continue;
        std::size_t n = 0;
        for (const char* c = atts[i + 1]; *c; ++c) {
            if (*c < '0' || *c > '9') return 1;
            n = n > (most - 9) / 10 ? most : n * 10 + static_cast<std::size_t>(*c - '0');
        }
        return n;
    }
    return 1;
}

// The styles of styles.xml, as those of content.xml build on them.
struct CommonStyles {
    TextStyleMap text;
    PageBreakStyleSet breaks;
};

// Reads content.xml as expat meets it: its style containers become a small tree, the
// paragraphs of the body go straight into lines, labelled for the styles that the tree will
// tell once it is complete. Only the open elements are held.
class ContentReader {
public:
    explicit ContentReader(LineSink& sink) : sink_(sink), paragraph_(labels_, sink) {}

    void start(const char* raw, const char** atts) {
        if (parts_.size() >= static_cast<std::size_t>(XML_MAX_DEPTH)) throw XmlRefusal("XML elements nested too deeply");
        if (parts_.empty()) {
            parts_.push_back(Part::root);
            return;
        }
        const Part parent = parts_.back();
        if (parent == Part::ignored) {
            parts_.push_back(Part::ignored);
            return;
        }
        if (parent == Part::styles) {
            styles_.start(raw, atts);
            parts_.push_back(Part::styles);
            return;
        }
        const XmlName name = split_name(raw);
        Part part = Part::ignored;
        switch (parent) {
            case Part::root:
                part = root_child(name);
                if (part == Part::styles) styles_.start(raw, atts);
                break;
            case Part::body:
                if (name.is(NS_OFFICE, "text") && !seen_text_) {
                    seen_text_ = true;
                    part = Part::text;
                }
                break;
            case Part::text:
            case Part::container:
            case Part::repeated_cell:
                if (name.local == "p" || name.local == "h") {
                    start_paragraph(atts);
                    part = Part::paragraph;
                } else if (!holds_no_document_text(name)) {
                    part = Part::container;
                    // Office programs show such a cell once for each column it stands for.
                    if (name.is(NS_TABLE, "table-cell")) {
                        if (const std::size_t columns = columns_repeated(atts); columns > 1) {
                            cells_.push_back({sink_.line_count(), columns - 1});
                            part = Part::repeated_cell;
                        }
                    }
                }
                break;
            case Part::paragraph:
            case Part::inline_element:
                paragraph_.start(name, inline_attributes(atts));
                part = Part::inline_element;
                break;
            default:
                break;
        }
        parts_.push_back(part);
    }

    void end() {
        switch (parts_.back()) {
            case Part::styles: styles_.end(); break;
            case Part::paragraph:
                paragraph_.finish();
                labels_.paragraph(paragraph_style_, paragraph_first_line_, sink_.line_count());
                break;
            case Part::inline_element: paragraph_.end(); break;
            case Part::repeated_cell:
                labels_.repeat(cells_.back().first_line, sink_.line_count(), cells_.back().copies);
                sink_.repeat_lines(cells_.back().first_line, cells_.back().copies);
                cells_.pop_back();
                break;
            default: break;
        }
        parts_.pop_back();
    }

    void characters(std::string_view s) {
        if (!parts_.empty() && (parts_.back() == Part::paragraph || parts_.back() == Part::inline_element))
            paragraph_.characters(s);
    }

    // The lines read, formatted as the styles of content.xml say and, where given, those of
    // styles.xml (which this takes apart). A name means content.xml's style where it defines
    // one, else styles.xml's; parents of content.xml's styles are found in either part.
    DocumentContent finish(CommonStyles* common) {
        const XmlElement& root = styles_.root();
        PageBreakStyleSet breaks = read_pagebreak_styles(root);
        TextStyleMap styles;
        if (common) {
            styles = read_text_styles(root, &common->text);
            for (const auto& name : common->breaks)
                if (!styles.count(name)) breaks.insert(name);
            styles.merge(common->text);  // on a clash content.xml's entry stays
        } else {
            styles = read_text_styles(root);
        }
        DocumentContent doc = sink_.finish();
        labels_.resolve(doc, styles, breaks);
        return doc;
    }

private:
    // The first of each style container counts, wherever it stands.
    Part root_child(const XmlName& name) {
        if (name.ns != NS_OFFICE) return Part::ignored;
        bool* seen = name.local == "automatic-styles" ? &seen_automatic_ : name.local == "styles" ? &seen_common_ : nullptr;
        if (seen) {
            if (*seen) return Part::ignored;
            *seen = true;
            return Part::styles;
        }
        if (name.local == "body" && !seen_body_) {
            seen_body_ = true;
            return Part::body;
        }
        return Part::ignored;
    }

    void start_paragraph(const char** atts) {
        std::string_view style_name;
        for (std::size_t i = 0; atts[i]; i += 2)
            if (split_name(atts[i]).is(NS_TEXT, "style-name")) style_name = atts[i + 1];
        paragraph_style_.assign(style_name);
        paragraph_first_line_ = sink_.line_count();
        paragraph_.begin(false, false);
    }

    static InlineAttributes inline_attributes(const char** atts) {
        InlineAttributes a;
        for (std::size_t i = 0; atts[i]; i += 2) {
            const XmlName n = split_name(atts[i]);
            if (n.ns == NS_TEXT) {
                if (n.local == "style-name") a.style_name = atts[i + 1];
                else if (n.local == "c") a.space_count = atts[i + 1];
            } else if (n.ns == NS_FO) {
                if (n.local == "font-weight") a.font_weight = atts[i + 1];
                else if (n.local == "font-style") a.font_style = atts[i + 1];
            }
        }
        return a;
    }

    LineSink& sink_;
    StyleTreeBuilder styles_;
    StyleLabels labels_;
    ParagraphReader paragraph_;
    std::vector<Part> parts_;
    struct RepeatedCell {
        std::size_t first_line;
        std::size_t copies;
    };
    std::vector<RepeatedCell> cells_;  // the open ones
    std::string paragraph_style_;      // of the paragraph under way
    std::size_t paragraph_first_line_ = 0;
    bool seen_automatic_ = false, seen_common_ = false, seen_body_ = false, seen_text_ = false;
};

// Runs one pass of expat over content.xml as it unpacks. An exception out of a handler stops
// the parser and is carried out of its parse. Markup that yields no text is refused beyond
// what the writer could have spent on the text read so far, so that its cost follows the
// document's.
class ContentParser {
public:
    ContentParser(ContentReader& reader, const LineSink& sink) : reader_(reader), sink_(sink) {
        XML_Parser p = parser_.get();
        XML_SetUserData(p, this);
        XML_SetElementHandler(p, on_start, on_end);
        XML_SetCharacterDataHandler(p, on_text);
        XML_SetStartDoctypeDeclHandler(p, on_doctype);
        XML_SetEntityDeclHandler(p, on_entity);
        XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    void feed(std::string_view chunk, bool last) {
        const bool parsed = parser_.parse(chunk, last);
        if (failure_) {
            try {
                std::rethrow_exception(failure_);
            } catch (const XmlRefusal& e) {
                refuse(e.what());
            }
        }
        if (!parsed) refuse(parser_.error());
        if (parser_.parsed() > odt_content_budget(sink_.charged_as_read()))
            refuse("too much markup for its text");
    }

private:
    [[noreturn]] void refuse(const std::string& why) {
        throw FormatError(std::string(CONTENT_MEMBER) + ": " + why + ": " + parser_.place());
    }

    template <class F>
    static void guarded(void* data, F&& f) {
        auto& self = *static_cast<ContentParser*>(data);
        if (self.failure_) return;
        try {
            f(self.reader_);
        } catch (...) {
            self.failure_ = std::current_exception();
            XML_StopParser(self.parser_.get(), XML_FALSE);
        }
    }
    static void on_start(void* data, const XML_Char* name, const XML_Char** atts) {
        guarded(data, [&](ContentReader& r) { r.start(name, atts); });
    }
    static void on_end(void* data, const XML_Char*) {
        guarded(data, [](ContentReader& r) { r.end(); });
    }
    static void on_text(void* data, const XML_Char* s, int len) {
        guarded(data, [&](ContentReader& r) { r.characters(std::string_view(s, static_cast<std::size_t>(len))); });
    }
    // Entities are the road to exponential expansion and to reading other files: no DTD at all.
    static void on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        guarded(data, [](ContentReader&) { throw XmlRefusal("document type declarations are not allowed"); });
    }
    static void on_entity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                          const XML_Char*, const XML_Char*) {
        guarded(data, [](ContentReader&) { throw XmlRefusal("entity declarations are not allowed"); });
    }

    ContentReader& reader_;
    const LineSink& sink_;
    ExpatParser parser_;
    std::exception_ptr failure_;
};

DocumentContent read_zip(const ZipReader& zip) {
    const auto content_index = zip.find(CONTENT_MEMBER);
    if (!content_index) throw FormatError("not an OpenDocument package: no content.xml");
    std::optional<CommonStyles> common;
    if (const auto styles_index = zip.find(STYLES_MEMBER)) {
        // Without its styles the text still reads, only less formatted.
        try {
            if (const ParsedMember parsed = parse_member(zip, *styles_index); parsed.doc)
                common = CommonStyles{read_text_styles(parsed.doc->root), read_pagebreak_styles(parsed.doc->root)};
        } catch (const FormatError&) {
        }
    }
    LineSink sink;
    ContentReader reader(sink);
    ContentParser parser(reader, sink);
    zip.read_chunks(*content_index, ODT_MAX_CONTENT_SIZE, [&](std::string_view chunk) { parser.feed(chunk, false); });
    parser.feed({}, true);
    return reader.finish(common ? &*common : nullptr);
}

// Encrypted text fails as any other bytes that are no XML would; the manifest tells why.
DocumentContent read_text_of(const ZipReader& zip) {
    try {
        return read_zip(zip);
    } catch (const FormatError&) {
        if (package_encrypts(zip, CONTENT_MEMBER)) throw FormatError("the document is encrypted and cannot be opened");
        throw;
    }
}

}  // namespace

DocumentContent read_odt_body(const std::string& path) { return read_text_of(*open_package(path)); }

DocumentContent read_odt_package(std::string_view bytes) {
    const ZipReader zip(bytes);
    return read_text_of(zip);
}

std::vector<std::u32string> read_odt_lines(const std::string& path) {
    const DocumentContent doc = read_odt_body(path);
    std::vector<std::u32string> out;
    out.reserve(doc.lines.size());
    for (const Line& line : doc.lines) out.push_back(line.str());
    return out;
}

}  // namespace quorbel
