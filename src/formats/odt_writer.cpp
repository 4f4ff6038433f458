#include "formats/odt_writer.hpp"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/atomic_write.hpp"
#include "core/simd.hpp"
#include "core/utf8.hpp"
#include "formats/format_error.hpp"
#include "formats/line_sink.hpp"
#include "formats/odt_content_frame.hpp"
#include "formats/odt_manifest.hpp"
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

// The source's content.xml when it has a body text to rebuild, else the template; the old
// body is left out while it is read. Only the reading of that member forgives a broken source
// (copying its members later does not); content that reads but is not well-formed fails the
// save, or, when `afresh` is set, drops the source so that a fresh package replaces it.
XmlDocument base_content(std::unique_ptr<ZipReader>& source, const std::string& source_path, bool afresh) {
    std::optional<ParsedMember> content;
    if (source) {
        try {
            if (const auto index = source->find(CONTENT_MEMBER))
                content = read_content_frame(*source, *index, source_path);
        } catch (const FormatError&) {
            if (afresh) source.reset();
            content.reset();
        }
    }
    if (content && content->size > 0) {
        if (content->error) {
            if (!afresh) throw *content->error;
            source.reset();
        } else if (body_text(content->doc->root)) {
            return std::move(*content->doc);
        }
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

// Deflates content.xml as it is written, at zlib's default level, keeping its checksum and size.
class DeflateStream {
public:
    DeflateStream() {
        if (deflateInit2(&z_, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw FormatError("out of memory");
    }
    ~DeflateStream() { deflateEnd(&z_); }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    void take(std::string_view data) { run(data, Z_NO_FLUSH); }
    void finish() { run({}, Z_FINISH); }

    // In blocks, so that its growth never holds two copies of a novel's compressed text.
    std::vector<std::string> compressed;
    std::size_t compressed_size = 0;
    unsigned long crc = crc32(0, nullptr, 0);
    std::size_t size = 0;

private:
    void run(std::string_view data, int flush) {
        if (size + data.size() > ODT_MAX_CONTENT_SIZE)
            throw FormatError("the document is too large to be opened again once saved");
        size += data.size();
        // A null buffer would make zlib answer the initial value instead.
        if (!data.empty()) crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z_.avail_in = static_cast<uInt>(data.size());
        for (;;) {
            z_.next_out = reinterpret_cast<Bytef*>(out_.get());
            z_.avail_out = OUT;
            const int rc = deflate(&z_, flush);
            if (rc == Z_STREAM_ERROR) throw FormatError("compression failed");
            keep(out_.get(), OUT - z_.avail_out);
            if (flush == Z_FINISH ? rc == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out != 0) break;
        }
    }

    void keep(const char* bytes, std::size_t n) {
        while (n > 0) {
            if (compressed.empty() || compressed.back().size() == BLOCK) compressed.emplace_back().reserve(BLOCK);
            std::string& last = compressed.back();
            const std::size_t k = std::min(n, BLOCK - last.size());
            last.append(bytes, k);
            bytes += k;
            n -= k;
            compressed_size += k;
        }
    }

    static constexpr std::size_t OUT = 1 << 16, BLOCK = 1 << 18;
    z_stream z_{};
    std::unique_ptr<char[]> out_{new char[OUT]};
};

// Characters written as themselves, needing neither escaping nor markup, by code point.
constexpr std::array<bool, 0x80> PLAIN_ASCII = [] {
    std::array<bool, 0x80> plain{};
    for (char32_t c = U'!'; c < 0x7F; ++c) plain[c] = c != U'&' && c != U'<' && c != U'>';
    return plain;
}();

bool is_plain_ascii(char32_t c) { return c < 0x80 && PLAIN_ASCII[c]; }

// content.xml's bytes gathered in a block of their own, each full block handed to the deflate
// stream, so that the text is written once and copied only by zlib.
class OutputBlock {
public:
    static constexpr std::size_t SIZE = 1 << 18;

    explicit OutputBlock(DeflateStream& deflated) : deflated_(deflated), block_(SIZE, '\0') {}

    // Where at least `n` more bytes fit (n is at most SIZE).
    char* room(std::size_t n) {
        if (SIZE - used_ < n) flush();
        return block_.data() + used_;
    }
    // What was written into the room ends before `end`.
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - block_.data()); }

    void put(char c) { *room(1) = c, ++used_; }
    void put(std::string_view s) {
        std::memcpy(room(s.size()), s.data(), s.size());
        used_ += s.size();
    }

    void flush() {
        deflated_.take(std::string_view(block_.data(), used_));
        used_ = 0;
    }

private:
    DeflateStream& deflated_;
    std::string block_;
    std::size_t used_ = 0;
};

// Writes one line's characters so that a reader that collapses white space gets them back:
// a space stays literal only between a non-blank character and more text; every other
// space goes into text:s, tabs into text:tab. Characters XML forbids are dropped. A start
// tag stays open until content follows, so that an empty element closes as "/>".
class ParagraphWriter {
public:
    ParagraphWriter(OutputBlock& out, std::string_view text_prefix) : out_(out), prefix_(text_prefix) {}

    void write_line(std::u32string_view line, const SpanList& spans, bool page_break) {
        last_ = std::u32string_view::npos;
        for (std::size_t i = line.size(); i > 0; --i) {
            if (is_xml_char(line[i - 1])) {
                last_ = i - 1;
                break;
            }
        }
        prev_ = 0;
        open_tag("p");
        out_.put(prefix_);
        out_.put(":style-name=\"");
        out_.put(page_break ? STYLE_PAGE_BREAK : STYLE_STANDARD);
        out_.put('"');
        const bool p_empty = spans.empty() ? write_run(line, 0, 0) : write_runs(line, spans);
        close_tag("p", p_empty);
    }

private:
    bool write_runs(std::u32string_view line, const SpanList& spans) {
        // Spans as the editor keeps them (sorted, apart, each of one format) are the runs.
        const int len = static_cast<int>(line.size());
        bool simple = true;
        for (std::size_t i = 0; i < spans.size() && simple; ++i) {
            const FormatSpan& s = spans[i];
            simple = s.start >= (i == 0 ? 0 : spans[i - 1].end) && s.start < s.end && s.end <= len && s.fmt >= 1 &&
                     s.fmt <= 3;
        }
        if (simple && len > 0) {
            bool empty = true;
            int pos = 0;
            for (const FormatSpan& s : spans) {
                if (s.start > pos) empty = write_run(line.substr(pos, s.start - pos), 0, pos) && empty;
                empty = write_run(line.substr(s.start, s.end - s.start), s.fmt, s.start) && empty;
                pos = s.end;
            }
            if (pos < len) empty = write_run(line.substr(pos), 0, pos) && empty;
            return empty;
        }
        bool empty = true;
        std::size_t pos = 0;
        for (const TextRun& run : split_by_spans(line, spans)) {
            empty = write_run(run.text, run.fmt, pos) && empty;
            pos += run.text.size();
        }
        return empty;
    }

    // Whether the paragraph is still empty afterwards.
    bool write_run(std::u32string_view text, int fmt, std::size_t start) {
        const bool was_empty = !content_;
        bool span_empty = true;
        if (fmt != 0) {
            begin_content();
            open_tag("span");
            out_.put(prefix_);
            out_.put(":style-name=\"");
            out_.put(span_style_name(fmt));
            out_.put('"');
        }
        spaces_ = 0;
        // Where in this run the line's last character stands: a space there is never literal.
        const std::size_t last =
            last_ != std::u32string_view::npos && last_ >= start ? last_ - start : std::u32string_view::npos;
        for (std::size_t k = 0; k < text.size();) {
            const char32_t c = text[k];
            if (is_plain_ascii(c)) {
                // A stretch of words goes out at once, with the single spaces between them that
                // stay literal: most text is nothing else.
                flush_spaces();
                begin_content();
                char* out = out_.room(STRETCH);
                const char* const limit = out + STRETCH;
                *out++ = static_cast<char>(c);
                bool after_plain = true;
                ++k;
                // Four characters at a time, short of the line's last character.
                for (const std::size_t end = std::min(text.size(), last); k + 4 <= end && out + 4 <= limit;) {
                    const simd::Codes4 d(text.data() + k);
                    const unsigned plain = d.above(' ') & d.below(0x7F) & ~(d.equal('&') | d.equal('<') | d.equal('>'));
                    const unsigned literal = d.equal(' ') & ((plain << 1) | (after_plain ? 1u : 0u));
                    if ((plain | literal) != 0xF) break;
                    d.put_bytes(out);
                    out += 4;
                    k += 4;
                    after_plain = (plain & 0x8) != 0;
                }
                for (; k < text.size() && out < limit; ++k) {
                    // Without branches on the kind of character, which would be mispredicted at
                    // every space.
                    const char32_t d = text[k];
                    const bool plain = PLAIN_ASCII[d < 0x80 ? d : 0];
                    if (!(plain | ((d == U' ') & after_plain & (k != last)))) break;
                    *out++ = static_cast<char>(d);
                    after_plain = plain;
                }
                out_.commit(out);
                prev_ = text[k - 1];
                continue;
            }
            ++k;
            if (!is_xml_char(c)) continue;
            const bool literal_space = c == U' ' && prev_ != 0 && prev_ != U' ' && prev_ != U'\t' && k - 1 != last;
            if (c == U' ' && !literal_space) {
                ++spaces_;  // neighbouring spaces share one text:s
            } else {
                flush_spaces();
                begin_content();
                if (c == U'\t') {
                    out_.put('<');
                    out_.put(prefix_);
                    out_.put(":tab/>");
                } else {
                    append_char(c);
                }
            }
            prev_ = c;
        }
        flush_spaces();
        if (fmt != 0) {
            span_empty = !content_;
            close_tag("span", span_empty);
            content_ = true;  // the span itself is content of the paragraph
            return false;
        }
        return was_empty && !content_;
    }

    void open_tag(std::string_view local) {
        out_.put('<');
        out_.put(prefix_);
        out_.put(':');
        out_.put(local);
        out_.put(' ');
        content_ = false;
    }

    // Ends the open start tag: content follows.
    void begin_content() {
        if (content_) return;
        out_.put('>');
        content_ = true;
    }

    void close_tag(std::string_view local, bool empty) {
        if (empty) {
            out_.put("/>");
            return;
        }
        out_.put("</");
        out_.put(prefix_);
        out_.put(':');
        out_.put(local);
        out_.put('>');
    }

    void flush_spaces() {
        if (spaces_ == 0) return;
        begin_content();
        out_.put('<');
        out_.put(prefix_);
        out_.put(":s");
        if (spaces_ > 1) {
            out_.put(' ');
            out_.put(prefix_);
            out_.put(":c=\"");
            out_.put(std::to_string(spaces_));
            out_.put('"');
        }
        out_.put("/>");
        spaces_ = 0;
    }

    void append_char(char32_t c) {
        switch (c) {
            case U'&': out_.put("&amp;"); return;
            case U'<': out_.put("&lt;"); return;
            case U'>': out_.put("&gt;"); return;
            case U'\r': out_.put("&#13;"); return;
            default: break;
        }
        std::string utf8;  // short enough never to leave the stack
        utf8_append(utf8, c);
        out_.put(utf8);
    }

    // The most bytes a stretch of plain text takes at once.
    static constexpr std::size_t STRETCH = 4096;

    OutputBlock& out_;
    std::string_view prefix_;
    std::size_t last_ = std::u32string_view::npos;
    char32_t prev_ = 0;
    long spaces_ = 0;
    bool content_ = false;  // the innermost open element has content
};

// content.xml streamed into its compressed form: the frame of the base document, with one
// paragraph per line in place of the old body. The text around the paragraphs goes into
// `frame`, when it is as the quick reading of a frame would find it again.
void write_content(DeflateStream& deflated, XmlDocument doc, const LineSource& lines,
                   const std::set<int>* pagebreak_lines, std::optional<WrittenFrame>& frame) {
    XmlElement* text = body_text(doc.root);
    text->children.clear();

    const bool has_spans = lines.has_spans();
    const bool has_breaks = pagebreak_lines && !pagebreak_lines->empty();
    if (has_spans || has_breaks) add_automatic_styles(doc.root, has_spans, has_breaks);
    text = body_text(doc.root);

    static constexpr std::string_view paragraph_namespaces[] = {NS_TEXT};
    XmlSerializer serializer(doc, ODF_NAMESPACES, paragraph_namespaces);
    std::string out(XML_DECLARATION);
    out += '\n';
    std::optional<std::string> head;
    const std::function<void(std::string&)> paragraphs = [&](std::string& before) {
        // The frame so far goes first; the serializer goes on in the emptied string.
        deflated.take(before);
        head = std::move(before);
        before.clear();
        OutputBlock block(deflated);
        ParagraphWriter writer(block, serializer.prefix(NS_TEXT));
        for (std::size_t i = 0; i < lines.size(); ++i)
            writer.write_line(lines.text(i), lines.spans(i),
                              pagebreak_lines && pagebreak_lines->count(static_cast<int>(i)));
        block.flush();
    };
    serializer.write(out, lines.size() > 0 || !text->text.empty() ? text : nullptr, paragraphs);
    // The reader allows no more markup without text than this.
    if ((head ? head->size() : 0) + out.size() > ODT_MAX_CONTENT_FRAME)
        throw FormatError("the document is too large to be opened again once saved");
    deflated.take(out);
    deflated.finish();
    // The quick reading knows the body's paragraphs only under the prefix "text".
    frame.reset();
    if (head && serializer.prefix(NS_TEXT) == "text") frame = WrittenFrame{{}, {}, {}, std::move(*head), std::move(out)};
}

// The package's bytes, handed to `write` a block at a time, and in `frame` what a later re-save
// may remember of its content.xml.
void build_package(const LineSource& lines, const std::string& source_path, const std::set<int>* pagebreak_lines,
                   bool afresh, std::optional<WrittenFrame>& frame, const WriteBlock& write) {
    // A source that is no archive gives the template body; copying its members then fails.
    std::unique_ptr<ZipReader> source;
    std::optional<FormatError> unopened;
    if (path_exists(source_path)) {
        try {
            source = open_package(source_path);
        } catch (const FormatError& e) {
            if (!afresh) unopened = e;
        }
    }
    DeflateStream content;
    write_content(content, base_content(source, source_path, afresh), lines, pagebreak_lines, frame);
    if (frame) frame->content = {content.crc, content.compressed_size, content.size};

    ZipWriter zip;
    zip.add(MIMETYPE_MEMBER, std::string(ODT_MIMETYPE), false);
    if (unopened) throw *unopened;
    if (source) {
        for (std::size_t i = 0; i < source->size(); ++i) {
            const std::string name = source->name(i);
            if (name == MIMETYPE_MEMBER || name == CONTENT_MEMBER || name == META_MEMBER) continue;
            zip.copy_entry(*source, i, name == MANIFEST_MEMBER ? manifest_for_resave(*source, i) : std::nullopt);
        }
    } else {
        zip.add(STYLES_MEMBER, std::string(STYLES_TEMPLATE), true);
        zip.add(MANIFEST_MEMBER, std::string(MANIFEST_TEMPLATE), true);
    }
    zip.add_deflated(CONTENT_MEMBER, std::move(content.compressed), content.crc, content.size);
    zip.add(META_MEMBER, build_meta_xml(), true);
    zip.finish(write);
}

}  // namespace

void write_odt(const LineSource& lines, const std::string& dest_path, const std::string& source_path,
               const std::set<int>* pagebreak_lines, bool replace_unreadable_source,
               std::optional<FileStamp>* written) {
    // What could not be opened again is not written.
    if (lines.length() > DOCUMENT_MAX_CHARS) throw_document_too_large();
    std::optional<WrittenFrame> frame;
    std::optional<FileStamp> stamp;
    try {
        write_file_atomic(
            dest_path,
            [&](const WriteBlock& write) {
                build_package(lines, source_path, pagebreak_lines, replace_unreadable_source, frame, write);
            },
            &stamp);
    } catch (const FormatError&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw FormatError(e.what());
    }
    if (written) *written = stamp;
    if (frame && stamp) {
        frame->path = dest_path;
        frame->file = *stamp;
        remember_written_frame(std::move(*frame));
    }
}

void write_odt(const std::vector<std::u32string>& lines, const std::string& dest_path, const std::string& source_path,
               const std::vector<SpanList>* fmt_lines, const std::set<int>* pagebreak_lines) {
    write_odt(VectorLines(lines, fmt_lines), dest_path, source_path, pagebreak_lines, false);
}

}  // namespace quorbel
