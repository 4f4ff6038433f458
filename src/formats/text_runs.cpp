#include "formats/text_runs.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "core/text.hpp"
#include "core/utf8.hpp"
#include "formats/format_error.hpp"
#include "formats/odt_templates.hpp"

namespace quorbel {
namespace {

int format_of(bool bold, bool italic) { return (bold ? FMT_BOLD : 0) | (italic ? FMT_ITALIC : 0); }

bool is_odf_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

std::string to_lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A decimal integer with optional white space around it, an optional sign, digits of any
// script and single underscores between digits.
long parse_space_count(std::string_view raw) {
    const std::u32string s = utf8_decode(raw);
    const auto bad = [&]() { return FormatError("invalid space count \"" + std::string(raw) + "\""); };
    std::size_t i = 0, end = s.size();
    while (i < end && is_white_space(s[i])) ++i;
    while (end > i && is_white_space(s[end - 1])) --end;
    bool negative = false;
    if (i < end && (s[i] == U'+' || s[i] == U'-')) negative = s[i++] == U'-';
    if (i == end) throw bad();
    long value = 0;
    bool after_digit = false;
    for (; i < end; ++i) {
        if (s[i] == U'_') {
            if (!after_digit || i + 1 == end) throw bad();
            after_digit = false;
            continue;
        }
        const int32_t d = u_charDigitValue(static_cast<UChar32>(s[i]));
        if (d < 0 || u_charType(static_cast<UChar32>(s[i])) != U_DECIMAL_DIGIT_NUMBER) throw bad();
        after_digit = true;
        if (value <= MAX_SPACE_COUNT) value = value * 10 + d;
    }
    if (negative) return 0;
    if (value > MAX_SPACE_COUNT) throw FormatError("space count too large: " + std::string(raw));
    return value;
}

class ParagraphReader {
public:
    ParagraphReader(const TextStyleMap& style_map, std::size_t* budget) : styles_(style_map), budget_(budget) {}

    std::vector<TextRun> read(const XmlElement& elem, bool bold, bool italic) {
        const int base = format_of(bold, italic);
        add_chars(elem.text, base);
        for (const auto& child : elem.children) {
            walk_inline(child, bold, italic);
            add_chars(child.tail, base);
        }
        // White space at the end of a paragraph is dropped.
        return std::move(runs_);
    }

private:
    void walk_inline(const XmlElement& node, bool b, bool i) {
        const std::string_view local = node.name.local;
        if (local == "span") {
            span_flags(node, b, i);
        } else if (local == "s") {
            const long n = node.has_attribute(NS_TEXT, "c") ? parse_space_count(node.attribute(NS_TEXT, "c")) : 1;
            if (n > 0) add_fixed(std::u32string(static_cast<std::size_t>(n), U' '), format_of(b, i));
            return;
        } else if (local == "tab") {
            add_fixed(U"\t", format_of(b, i));
            return;
        } else if (local == "line-break") {
            add_fixed(U"\n", format_of(b, i));
            return;
        }
        const int fmt = format_of(b, i);
        add_chars(node.text, fmt);
        for (const auto& child : node.children) {
            walk_inline(child, b, i);
            add_chars(child.tail, fmt);
        }
    }

    void span_flags(const XmlElement& span, bool& b, bool& i) const {
        const std::string_view name = span.attribute(NS_TEXT, "style-name");
        if (const auto it = styles_.find(std::string(name)); it != styles_.end()) {
            b = it->second.bold;
            i = it->second.italic;
        } else {
            const std::string lower = to_lower_ascii(name);
            if (lower.find("bold") != std::string::npos) b = true;
            if (lower.find("italic") != std::string::npos) i = true;
        }
        if (const auto w = font_weight_is_bold(span.attribute(NS_FO, "font-weight"))) b = *w;
        const std::string_view fs = span.attribute(NS_FO, "font-style");
        if (fs == "italic" || fs == "oblique") i = true;
        else if (fs == "normal") i = false;
    }

    // Character data: white space collapses to one space, and none is kept at the start of
    // the paragraph or (by never flushing it) at its end.
    void add_chars(std::string_view utf8, int fmt) {
        if (utf8.empty()) return;
        for (const char32_t c : utf8_decode(utf8)) {
            if (is_odf_space(c)) {
                if (!at_start_ && !pending_space_) {
                    pending_space_ = true;
                    pending_fmt_ = fmt;
                }
                continue;
            }
            flush_pending();
            charge(1);
            emit(c, fmt);
        }
    }

    void add_fixed(std::u32string_view text, int fmt) {
        flush_pending();
        charge(text.size());
        at_start_ = false;
        run_for(fmt).append(text);
    }

    void flush_pending() {
        if (!pending_space_) return;
        pending_space_ = false;
        charge(1);
        emit(U' ', pending_fmt_);
    }

    void emit(char32_t c, int fmt) {
        at_start_ = false;
        run_for(fmt).push_back(c);
    }

    std::u32string& run_for(int fmt) {
        if (runs_.empty() || runs_.back().fmt != fmt) runs_.push_back({{}, fmt});
        return runs_.back().text;
    }

    void charge(std::size_t n) {
        if (!budget_) return;
        if (n > *budget_) throw FormatError("document too large");
        *budget_ -= n;
    }

    const TextStyleMap& styles_;
    std::size_t* budget_;
    std::vector<TextRun> runs_;
    bool at_start_ = true;
    bool pending_space_ = false;
    int pending_fmt_ = 0;
};

}  // namespace

std::vector<TextRun> read_paragraph(const XmlElement& elem, bool bold, bool italic, const TextStyleMap* style_map,
                                    std::size_t* budget) {
    static const TextStyleMap no_styles;
    const std::string_view local = elem.name.local;
    if (local != "p" && local != "h") return {};
    return ParagraphReader(style_map ? *style_map : no_styles, budget).read(elem, bold, italic);
}

ParagraphLines runs_to_lines(const std::vector<TextRun>& runs) {
    ParagraphLines out;
    out.lines.emplace_back();
    out.spans.emplace_back();
    for (const auto& run : runs) {
        const std::u32string_view text = run.text;
        for (std::size_t pos = 0; pos <= text.size();) {
            const std::size_t lf = std::min(text.find(U'\n', pos), text.size());
            auto& line = out.lines.back();
            auto& spans = out.spans.back();
            const int start = static_cast<int>(line.size());
            const int end = start + static_cast<int>(lf - pos);
            line.append(text.substr(pos, lf - pos));
            if (run.fmt != 0 && end > start) {
                if (!spans.empty() && spans.back().end == start && spans.back().fmt == run.fmt) spans.back().end = end;
                else spans.push_back({start, end, run.fmt});
            }
            if (lf == text.size()) break;
            out.lines.emplace_back();
            out.spans.emplace_back();
            pos = lf + 1;
        }
    }
    return out;
}

std::vector<TextRun> split_by_spans(std::u32string_view line, const SpanList& fmt_list) {
    if (line.empty()) return {TextRun{}};
    const int len = static_cast<int>(line.size());

    // Sweep over span boundaries with one counter per format bit, so overlapping spans cost
    // no more than disjoint ones.
    struct Event {
        int pos;
        int fmt;
        int delta;
    };
    std::vector<Event> events;
    for (const auto& s : fmt_list) {
        const int a = std::max(s.start, 0), b = std::min(s.end, len);
        if (a >= b || s.fmt == 0) continue;
        events.push_back({a, s.fmt, +1});
        events.push_back({b, s.fmt, -1});
    }
    std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.pos < y.pos; });

    std::vector<TextRun> runs;
    int bold = 0, italic = 0, pos = 0;
    std::size_t e = 0;
    while (pos < len) {
        while (e < events.size() && events[e].pos == pos) {
            if (events[e].fmt & FMT_BOLD) bold += events[e].delta;
            if (events[e].fmt & FMT_ITALIC) italic += events[e].delta;
            ++e;
        }
        const int next = e < events.size() ? events[e].pos : len;
        runs.push_back({std::u32string(line.substr(pos, next - pos)), format_of(bold > 0, italic > 0)});
        pos = next;
    }
    return runs;
}

}  // namespace quorbel
