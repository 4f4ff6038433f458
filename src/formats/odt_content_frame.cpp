#include "formats/odt_content_frame.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

#include "core/simd.hpp"
#include "formats/expat_parser.hpp"
#include "formats/odt_templates.hpp"
#include "formats/xml_writer.hpp"

namespace quorbel {
namespace {

// No tag or reference this program writes comes near these lengths.
constexpr std::size_t MAX_TAG = 128;
constexpr std::size_t MAX_REFERENCE = 12;

// Bytes that stand for themselves in character data: printable ASCII but for markup and '>'
// (which would need a look back for "]]>"), and the three white-space controls.
constexpr std::array<bool, 256> PLAIN = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c) plain[static_cast<std::size_t>(c)] = c != '<' && c != '&' && c != '>';
    plain['\t'] = plain['\n'] = plain['\r'] = true;
    return plain;
}();

// Where among the next sixteen bytes the first one that is not printable ASCII but for markup
// stands, or 16.
int first_unplain(const unsigned char* s) {
    const simd::Bytes16 x(s);
    const unsigned printable = x.above(0x1F) & x.below(0x7F);
    const unsigned markup = x.equal('<') | x.equal('&') | x.equal('>');
    return std::countr_one(printable & ~markup);
}

std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool continuation(unsigned char c, unsigned char lo = 0x80, unsigned char hi = 0xBF) { return c >= lo && c <= hi; }

// A well-formed sequence of a character XML allows: no overlong form, no surrogate, nothing
// past U+10FFFF, neither U+FFFE nor U+FFFF.
bool valid_utf8(const unsigned char* s, std::size_t len) {
    const unsigned char lead = s[0];
    if (len == 2) return continuation(s[1]);
    if (len == 3) {
        if (!continuation(s[1], lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) || !continuation(s[2]))
            return false;
        return !(lead == 0xEF && s[1] == 0xBF && s[2] >= 0xBE);
    }
    return continuation(s[1], lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) && continuation(s[2]) &&
           continuation(s[3]);
}

// The name between '&' and ';': a predefined entity or a character reference to a character
// XML allows.
bool valid_reference(std::string_view ref) {
    if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos") return true;
    if (ref.size() < 2 || ref[0] != '#') return false;
    const bool hex = ref[1] == 'x';
    const std::string_view digits = ref.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > (hex ? 6u : 7u)) return false;
    char32_t value = 0;
    for (const char d : digits) {
        int v = -1;
        if (d >= '0' && d <= '9') v = d - '0';
        else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
        if (v < 0) return false;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(v);
    }
    return is_xml_char(value);
}

// Characters of the style names this program writes.
constexpr std::array<bool, 256> NAME_CHAR = [] {
    std::array<bool, 256> name{};
    for (int c = 0; c < 256; ++c)
        name[static_cast<std::size_t>(c)] =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    return name;
}();

// `rest` is ` text:style-name="`, a style name, `"` and ">" or "/>"; whether it stays open.
std::optional<bool> style_name_ending(std::string_view rest) {
    constexpr std::string_view ATTRIBUTE = " text:style-name=\"";
    if (!rest.starts_with(ATTRIBUTE)) return std::nullopt;
    rest.remove_prefix(ATTRIBUTE.size());
    std::size_t len = 0;
    while (len < rest.size() && NAME_CHAR[static_cast<unsigned char>(rest[len])]) ++len;
    if (len == 0) return std::nullopt;
    rest.remove_prefix(len);
    if (rest == "\">") return true;
    if (rest == "\"/>") return false;
    return std::nullopt;
}

}  // namespace

bool WrittenBodyScan::take_tag(std::string_view tag) {
    if (tag[1] == '/') {
        const int depth = tag == "</text:p>" ? 1 : tag == "</text:span>" ? 2 : 0;
        if (depth == 0 || depth_ != depth) return false;
        --depth_;
        return true;
    }
    constexpr std::string_view OPEN = "<text:";
    if (!tag.starts_with(OPEN)) return false;
    const std::string_view rest = tag.substr(OPEN.size());
    if (rest.starts_with("span")) {
        const auto open = style_name_ending(rest.substr(4));
        if (!open || depth_ != 1) return false;
        depth_ = *open ? 2 : 1;
        return true;
    }
    if (rest.starts_with('p')) {
        const auto open = style_name_ending(rest.substr(1));
        if (!open || depth_ != 0) return false;
        depth_ = *open ? 1 : 0;
        return true;
    }
    if (depth_ == 0) return false;
    if (rest == "s/>" || rest == "tab/>") return true;
    constexpr std::string_view COUNT = "s text:c=\"", COUNT_END = "\"/>";
    if (!rest.starts_with(COUNT) || !rest.ends_with(COUNT_END) || rest.size() == COUNT.size() + COUNT_END.size())
        return false;
    const std::string_view digits = rest.substr(COUNT.size(), rest.size() - COUNT.size() - COUNT_END.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::size_t WrittenBodyScan::scan(std::string_view data) {
    const auto* s = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t n = data.size();
    std::size_t i = 0;
    const auto decline = [&] {
        state_ = State::declined;
        return i;
    };
    while (i < n) {
        if (n - i >= 16) {
            const int plain = first_unplain(s + i);
            i += static_cast<std::size_t>(plain);
            if (plain == 16) continue;
        }
        const unsigned char c = s[i];
        if (PLAIN[c]) {
            ++i;
            continue;
        }
        if (c == '<' || c == '&') {
            const std::size_t room = std::min(n - i, c == '<' ? MAX_TAG : MAX_REFERENCE);
            const auto* close = static_cast<const unsigned char*>(std::memchr(s + i, c == '<' ? '>' : ';', room));
            if (!close) return room == n - i ? i : decline();  // cut off, or longer than any of ours
            const std::size_t len = static_cast<std::size_t>(close - (s + i)) + 1;
            const std::string_view token = data.substr(i, len);
            if (c == '<' && depth_ == 0 && token == end_tag_) {
                state_ = State::ended;
                return i;
            }
            if (c == '<' ? !take_tag(token) : !valid_reference(token.substr(1, len - 2))) return decline();
            i += len;
            continue;
        }
        const std::size_t len = utf8_length(c);
        if (len == 0) return decline();  // a control character, '>' or a stray byte
        if (n - i < len) return i;
        if (!valid_utf8(s + i, len)) return decline();
        i += len;
    }
    return i;
}

WrittenBodyScan::State WrittenBodyScan::feed(std::string_view piece, std::string& rest) {
    if (state_ == State::ended) rest.append(piece);
    if (state_ != State::scanning) return state_;
    if (!pending_.empty()) {
        // Completes the token cut off last time with the start of this piece.
        const std::size_t had = pending_.size();
        const std::size_t borrowed = std::min(piece.size(), MAX_TAG);
        pending_.append(piece.substr(0, borrowed));
        const std::size_t used = scan(pending_);
        if (state_ == State::ended) {
            rest.append(std::string_view(pending_).substr(used));
            rest.append(piece.substr(borrowed));
        }
        if (state_ != State::scanning || used < had) {
            pending_.erase(0, used);
            if (state_ != State::scanning) pending_.clear();
            return state_;
        }
        piece.remove_prefix(used - had);
        pending_.clear();
    }
    const std::size_t used = scan(piece);
    if (state_ == State::ended) rest.append(piece.substr(used));
    else if (state_ == State::scanning) pending_.assign(piece.substr(used));
    return state_;
}

namespace {

// Runs expat up to the start tag of the body text (the first office:text of the first
// office:body of the root, as the hollowed parse takes it) and notes where it ends.
struct BodyFinder {
    XML_Parser parser = nullptr;
    int depth = 0;
    bool body_seen = false;
    bool in_body = false;
    std::vector<std::string> text_bindings;  // what the prefix "text" stands for, innermost last
    std::optional<std::size_t> content_start;
    std::string end_tag;
    bool text_prefix_bound = false;
    bool refused = false;

    static bool is(std::string_view name, std::string_view ns, std::string_view local) {
        const std::size_t end = ns.size() + 1 + local.size();
        return name.size() > ns.size() && name.starts_with(ns) && name[ns.size()] == XML_NS_SEPARATOR &&
               name.substr(ns.size() + 1, local.size()) == local &&
               (name.size() == end || name[end] == XML_NS_SEPARATOR);
    }

    static void on_start(void* data, const XML_Char* raw, const XML_Char**) {
        auto& f = *static_cast<BodyFinder*>(data);
        const std::string_view name(raw);
        ++f.depth;
        if (f.depth == 2 && !f.body_seen && is(name, NS_OFFICE, "body")) {
            f.body_seen = f.in_body = true;
        } else if (f.depth == 3 && f.in_body && is(name, NS_OFFICE, "text")) {
            const std::size_t prefix_at = NS_OFFICE.size() + 1 + 4;
            const std::string prefix(prefix_at < name.size() ? name.substr(prefix_at + 1) : std::string_view());
            f.end_tag = "</" + (prefix.empty() ? std::string() : prefix + ":") + "text>";
            f.text_prefix_bound = !f.text_bindings.empty() && f.text_bindings.back() == NS_TEXT;
            f.content_start = static_cast<std::size_t>(XML_GetCurrentByteIndex(f.parser)) +
                              static_cast<std::size_t>(XML_GetCurrentByteCount(f.parser));
            XML_StopParser(f.parser, XML_FALSE);
        }
    }

    static void on_end(void* data, const XML_Char*) {
        auto& f = *static_cast<BodyFinder*>(data);
        if (f.depth == 2) f.in_body = false;
        --f.depth;
    }

    static void on_namespace_start(void* data, const XML_Char* prefix, const XML_Char* uri) {
        if (prefix && std::strcmp(prefix, "text") == 0) static_cast<BodyFinder*>(data)->text_bindings.emplace_back(uri ? uri : "");
    }

    static void on_namespace_end(void* data, const XML_Char* prefix) {
        auto& f = *static_cast<BodyFinder*>(data);
        if (prefix && std::strcmp(prefix, "text") == 0 && !f.text_bindings.empty()) f.text_bindings.pop_back();
    }

    static void on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto& f = *static_cast<BodyFinder*>(data);
        f.refused = true;
        XML_StopParser(f.parser, XML_FALSE);
    }

    // The scan of the body knows UTF-8 only, which expat reads where no other encoding is
    // declared.
    static void on_declaration(void* data, const XML_Char*, const XML_Char* encoding, int) {
        if (!encoding || is_utf8(encoding)) return;
        auto& f = *static_cast<BodyFinder*>(data);
        f.refused = true;
        XML_StopParser(f.parser, XML_FALSE);
    }

    static bool is_utf8(std::string_view name) {
        constexpr std::string_view UTF8 = "utf-8";
        return name.size() == UTF8.size() && std::equal(name.begin(), name.end(), UTF8.begin(), [](char a, char b) {
                   return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
               });
    }
};

// Whether expat takes the text as UTF-8 from its first bytes: it reads a byte order mark of
// UTF-16, or a zero byte among the first two, as UTF-16.
bool starts_as_utf8(std::string_view head) {
    if (head.size() < 2 || head[0] == '\0' || head[1] == '\0') return false;
    return !head.starts_with("\xFE\xFF") && !head.starts_with("\xFF\xFE");
}

struct Decline {};

XmlParser::Options hollow_body() { return XmlParser::Options{{{NS_OFFICE, "body"}, {NS_OFFICE, "text"}}}; }

// The frame without parsing the body, or nothing where that cannot be sure of the answer.
std::optional<ParsedMember> read_frame_quickly(const ZipReader& zip, std::size_t index) {
    ExpatParser parser;
    BodyFinder finder;
    finder.parser = parser.get();
    XML_SetUserData(finder.parser, &finder);
    XML_SetReturnNSTriplet(finder.parser, 1);
    XML_SetElementHandler(finder.parser, BodyFinder::on_start, BodyFinder::on_end);
    XML_SetNamespaceDeclHandler(finder.parser, BodyFinder::on_namespace_start, BodyFinder::on_namespace_end);
    XML_SetStartDoctypeDeclHandler(finder.parser, BodyFinder::on_doctype);
    XML_SetXmlDeclHandler(finder.parser, BodyFinder::on_declaration);

    // The frame is the text before the body's content and the text from its end tag on: the
    // same document with the children that the hollowed parse leaves out taken away.
    enum class Phase { finding, leading, body, after } phase = Phase::finding;
    std::string head, rest;
    std::optional<WrittenBodyScan> scan;
    std::size_t size = 0;
    try {
        zip.read_chunks(index, ODT_MAX_CONTENT_SIZE, [&](std::string_view chunk) {
            size += chunk.size();
            if (phase == Phase::finding) {
                const std::size_t at = head.size();
                head.append(chunk);
                const bool parsed = parser.parse(chunk, false);
                if (finder.refused || (!finder.content_start && !parsed)) throw Decline{};
                if (!finder.content_start) {
                    if (head.size() > ODT_MAX_TREE_MEMBER_SIZE) throw Decline{};
                    return;
                }
                const std::size_t start = *finder.content_start;
                if (!finder.text_prefix_bound || start < at || start > head.size() || !starts_as_utf8(head))
                    throw Decline{};
                chunk.remove_prefix(start - at);
                head.resize(start);
                phase = head.ends_with("/>") ? Phase::after : Phase::leading;
                scan.emplace(finder.end_tag);
            }
            if (phase == Phase::leading) {
                // The text before the first child belongs to the frame.
                const std::size_t lt = chunk.find('<');
                head.append(chunk.substr(0, lt));
                if (lt == std::string_view::npos) return;
                chunk.remove_prefix(lt);
                phase = Phase::body;
            }
            if (phase == Phase::body) {
                const auto state = scan->feed(chunk, rest);
                if (state == WrittenBodyScan::State::declined) throw Decline{};
                if (state == WrittenBodyScan::State::ended) phase = Phase::after;
            } else {
                rest.append(chunk);
            }
            if (head.size() + rest.size() > ODT_MAX_TREE_MEMBER_SIZE) throw Decline{};
        });
    } catch (const Decline&) {
        return std::nullopt;
    } catch (const FormatError&) {
        return std::nullopt;  // the full parse meets it again and answers as it always does
    }
    if (phase != Phase::after) return std::nullopt;
    ParsedMember out;
    out.size = size;
    try {
        XmlParser frame(hollow_body());
        frame.feed(head);
        frame.feed(rest);
        out.doc = frame.finish();
    } catch (const FormatError&) {
        return std::nullopt;  // its place in the text is told by the full parse
    }
    return out;
}

// A real frame is a few kilobytes; a larger one is read from the package again.
constexpr std::size_t MAX_REMEMBERED_FRAME = std::size_t{1} << 20;

std::optional<WrittenFrame>& last_written() {
    static std::optional<WrittenFrame> frame;
    return frame;
}

std::optional<ParsedMember> remembered_frame(const ZipReader& zip, std::size_t index, const std::string& path) {
    const std::optional<WrittenFrame>& written = last_written();
    if (!written || path.empty() || written->path != path) return std::nullopt;
    if (zip.file_stamp() != written->file || zip.sums(index) != written->content) return std::nullopt;
    // The quick road's own last step, on the text it would have kept.
    ParsedMember out;
    out.size = written->content.size;
    try {
        XmlParser frame(hollow_body());
        frame.feed(written->head);
        frame.feed(written->rest);
        out.doc = frame.finish();
    } catch (const FormatError&) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

ParsedMember read_content_frame(const ZipReader& zip, std::size_t index) {
    if (auto quick = read_frame_quickly(zip, index)) return std::move(*quick);
    return parse_member(zip, index, ODT_MAX_CONTENT_SIZE, hollow_body());
}

void remember_written_frame(WrittenFrame frame) {
    if (frame.head.size() + frame.rest.size() > MAX_REMEMBERED_FRAME) last_written().reset();
    else last_written() = std::move(frame);
}

ParsedMember read_content_frame(const ZipReader& zip, std::size_t index, const std::string& path) {
    if (auto remembered = remembered_frame(zip, index, path)) return std::move(*remembered);
    return read_content_frame(zip, index);
}

}  // namespace quorbel
