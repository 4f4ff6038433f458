/*
 * Turns paragraph events into lines of text with format spans, and cuts a formatted line back into
 * runs. A caller brackets each paragraph with begin() and finish(), sending element starts, ends
 * and character data in document order between them; read_paragraph() does this from a tree
 * through feed(). A stack of frames carries the inherited format and what to ignore, while white
 * space is held back until a character follows it. Text and spans gather in line_ and spans_ and
 * go to the sink at each line break and at the end.
 */
#include "formats/text_runs.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "core/simd.hpp"
#include "core/text.hpp"
#include "core/utf8.hpp"
#include "formats/format_error.hpp"
#include "formats/odt_templates.hpp"
#include "formats/style_labels.hpp"

namespace quorbel {
namespace {

int format_of(bool bold, bool italic) { return (bold ? FMT_BOLD : 0) | (italic ? FMT_ITALIC : 0); }

const TextStyleMap& no_styles() {
    static const TextStyleMap none;
    return none;
}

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
        // Growth stops once the limit is passed, so at most 100000 * 10 + 9 is reached and a long
        // cannot overflow, while the remaining digits are still checked.
        if (value <= MAX_SPACE_COUNT) value = value * 10 + d;
    }
    if (negative) return 0;
    if (value > MAX_SPACE_COUNT) throw FormatError("space count too large: " + std::string(raw));
    return value;
}

// Walks a tree paragraph through the reader, as a parser would feed it.
void feed(ParagraphReader& reader, const XmlElement& el) {
    InlineAttributes a;
    a.style_name = el.attribute(NS_TEXT, "style-name");
    // Set only when present: an absent count means one space, but a present, empty one is refused
    // as malformed.
    if (el.has_attribute(NS_TEXT, "c")) a.space_count = el.attribute(NS_TEXT, "c");
    a.font_weight = el.attribute(NS_FO, "font-weight");
    a.font_style = el.attribute(NS_FO, "font-style");
    reader.start(el.name, a);
    reader.characters(el.text);
    for (const auto& child : el.children) {
        feed(reader, child);
        reader.characters(child.tail);
    }
    reader.end();
}

// A mark the office program makes or a description of an object, not the document's words.
bool is_metadata(const XmlName& name) {
    return name.is(NS_TEXT, "note-citation") || name.is(NS_SVG, "title") || name.is(NS_SVG, "desc");
}

}  // namespace

// Three sources in rising order of weight: the named style, or the words in its name when the map
// lacks it, then the element's own font attributes. A style found changes just the flags it
// states. A name not found can turn flags on but not off: "MyBoldText" sets bold and leaves italic
// as it was.
void apply_span_style(const TextStyleMap& styles, const InlineAttributes& a, std::string& key, bool& b, bool& i) {
    key.assign(a.style_name);
    if (const auto it = styles.find(key); it != styles.end()) {
        b = it->second.bold.value_or(b);
        i = it->second.italic.value_or(i);
    } else {
        const std::string lower = to_lower_ascii(a.style_name);
        if (lower.find("bold") != std::string::npos) b = true;
        if (lower.find("italic") != std::string::npos) i = true;
    }
    if (const auto w = font_weight_is_bold(a.font_weight)) b = *w;
    if (a.font_style == "italic" || a.font_style == "oblique") i = true;
    else if (a.font_style == "normal") i = false;
}

ParagraphReader::ParagraphReader(StyleLabels& labels, LineSink& sink)
    : ParagraphReader(no_styles(), sink) {
    labels_ = &labels;
}

int ParagraphReader::format(const Frame& f) const { return labels_ ? f.label : format_of(f.bold, f.italic); }

void ParagraphReader::begin(bool bold, bool italic) {
    // This bottom frame stands for the paragraph itself and stays until finish(), so stack_.back()
    // is valid for whatever comes between. emitted_ runs on from earlier paragraphs, as it is just
    // compared with a saved value.
    stack_.assign(1, Frame{bold, italic, false, false, false, -1, 0, 0});
    line_.clear();
    spans_.clear();
    at_start_ = true;
    pending_space_ = false;
    set_apart_ = -1;
}

void ParagraphReader::start(const XmlName& name, const InlineAttributes& a) {
    const Frame& parent = stack_.back();
    // Inherits format and ignoring from the parent, whose reference holds until the push_back may
    // move the stack. Ignored elements get a frame too, so that each end() pops its own.
    Frame f{parent.bold, parent.italic, parent.ignored, false, false, -1, 0, parent.label};
    if (!f.ignored && ((parent.annotation && name.ns != NS_TEXT) || is_metadata(name))) f.ignored = true;
    if (!f.ignored) {
        const std::string_view local = name.local;
        const int fmt = format(f);
        if (local == "span") {
            if (labels_) f.label = labels_->span(parent.label, a);
            else apply_span_style(styles_, a, key_, f.bold, f.italic);
        } else if (local == "s") {
            const long n = a.space_count ? parse_space_count(*a.space_count) : 1;
            if (n > 0) {
                set_apart_ = -1;  // the spaces set apart what they stand between
                flush_pending();
                sink_.charge(static_cast<std::size_t>(n));
                for (long k = 0; k < n; ++k) emit(U' ', fmt);
            }
            f.ignored = true;
        } else if (local == "tab") {
            set_apart_ = -1;
            flush_pending();
            sink_.charge(1);
            emit(U'\t', fmt);
            f.ignored = true;
        } else if (local == "line-break") {
            set_apart_ = -1;  // the line ends: nothing to set apart from
            flush_pending();
            // After a leading break the paragraph has begun, so white space that follows is kept:
            // a break and then " b" give an empty line and " b".
            at_start_ = false;
            end_line();
            f.ignored = true;
        } else if (local == "p" || local == "h") {
            f.set_apart = true;
            // Saved so that end() can undo the request if nothing is emitted in between. "see", an
            // inner paragraph "note" and "more" become "see note more"; an empty paragraph between
            // "wo" and "rd" leaves "word".
            f.apart_before = set_apart_;
            f.emitted_at = emitted_;
            set_apart_ = fmt;
        } else if (name.is(NS_OFFICE, "annotation")) {
            f.annotation = true;
        }
    }
    stack_.push_back(f);
}

void ParagraphReader::end() {
    const Frame f = stack_.back();
    stack_.pop_back();
    if (!f.set_apart) return;
    // An inner paragraph that held nothing leaves the words around it as they were.
    set_apart_ = emitted_ == f.emitted_at ? f.apart_before : format(stack_.back());
}

// White space collapses to one space, and none is kept at the start of the paragraph or (by
// never flushing it) at its end. The parser hands over well-formed UTF-8 only.
void ParagraphReader::characters(std::string_view utf8) {
    if (utf8.empty() || stack_.back().ignored) return;
    const int fmt = format(stack_.back());
    const std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80 && is_odf_space(lead)) {
            ++i;
            // A run of white space gives one space in the format of its first character, even when
            // it spans several calls or elements.
            if (!at_start_ && !pending_space_) {
                pending_space_ = true;
                pending_fmt_ = fmt;
            }
            continue;
        }
        if (lead < 0x80) {
            // A stretch of plain ASCII goes in at once, with the single spaces between its words,
            // which stay as they are: most text is nothing else.
            const auto word_char = [&](std::size_t k) {
                const auto c = static_cast<unsigned char>(utf8[k]);
                return c < 0x80 && !is_odf_space(c);
            };
            std::size_t j = i + 1;
            // Sixteen bytes at a time while each is printable ASCII, or a space before one.
            while (j + 17 <= n) {
                // Reads bytes j to j + 16, which is why the loop asks for 17. A space in the
                // sixteenth place is judged by the byte after it, so a step cannot end inside a
                // double space.
                const simd::Bytes16 x(utf8.data() + j), next(utf8.data() + j + 1);
                if ((x.above(' ') | (x.equal(' ') & next.above(' '))) != 0xFFFF) break;
                j += 16;
            }
            // Takes the rest byte by byte. A tab, a line feed or a second space ends the stretch,
            // so "ab  cd" goes in as "ab", one pending space, then "cd".
            while (j < n) {
                if (word_char(j)) ++j;
                else if (utf8[j] == ' ' && j + 1 < n && word_char(j + 1)) j += 2;
                else break;
            }
            flush_pending();
            sink_.charge(j - i);
            emit_ascii(utf8.substr(i, j - i), fmt);
            i = j;
            continue;
        }
        const int len = std::max(utf8_sequence_length(lead), 1);
        // Keeps the payload bits of the lead byte, then adds six from each following one. E2 80 93
        // has length 3, so the mask is 0x0F and the value goes 0x2, 0x80, 0x2013.
        char32_t c = lead & (0xFF >> (len + 1));
        for (int k = 1; k < len && i + static_cast<std::size_t>(k) < n; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(len);
        if (is_white_space(c)) set_apart_ = -1;
        flush_pending();
        sink_.charge(1);
        emit(c, fmt);
    }
}

void ParagraphReader::emit_ascii(std::string_view text, int fmt) {
    at_start_ = false;
    emitted_ += text.size();
    const int at = static_cast<int>(line_.size());
    line_.resize(line_.size() + text.size());
    char32_t* out = line_.data() + at;
    simd::convert(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out);
    if (fmt == 0) return;
    const int end = at + static_cast<int>(text.size());
    // Text that continues the last span in the same format extends it, which keeps spans sorted,
    // disjoint and maximal: bold "ab" then bold "cd" give one span from 0 to 4.
    if (!spans_.empty() && spans_.back().end == at && spans_.back().fmt == fmt) spans_.back().end = end;
    else spans_.push_back({at, end, fmt});
}

// Turns a requested separation into a pending space, unless one is pending already, the line is
// empty or it ends in white space. The request is spent either way, as the next character settles
// it.
void ParagraphReader::separate() {
    if (set_apart_ < 0) return;
    if (!pending_space_ && !line_.empty() && !is_white_space(line_.back())) {
        pending_space_ = true;
        pending_fmt_ = set_apart_;
    }
    set_apart_ = -1;
}

void ParagraphReader::flush_pending() {
    // Must come first, since it may set the pending space that is written below.
    separate();
    if (!pending_space_) return;
    pending_space_ = false;
    sink_.charge(1);
    emit(U' ', pending_fmt_);
}

void ParagraphReader::emit(char32_t c, int fmt) {
    at_start_ = false;
    ++emitted_;
    const int at = static_cast<int>(line_.size());
    line_.push_back(c);
    if (fmt == 0) return;
    if (!spans_.empty() && spans_.back().end == at && spans_.back().fmt == fmt) ++spans_.back().end;
    else spans_.push_back({at, at + 1, fmt});
}

void ParagraphReader::end_line() {
    ++emitted_;
    sink_.add_line(line_, spans_);
    line_.clear();
    spans_.clear();
}

void ParagraphReader::finish() {
    // A space still pending is dropped here, and an empty paragraph still stores one empty line.
    end_line();
    stack_.clear();
}

ParagraphLines read_paragraph(const XmlElement& elem, bool bold, bool italic, const TextStyleMap* style_map,
                              std::size_t limit) {
    LineSink sink(limit);
    const std::string_view local = elem.name.local;
    if (local == "p" || local == "h") {
        ParagraphReader reader(style_map ? *style_map : no_styles(), sink);
        reader.begin(bold, italic);
        // The element's own text goes straight to the reader: passing the element through feed()
        // would make it an inner paragraph.
        reader.characters(elem.text);
        for (const auto& child : elem.children) {
            feed(reader, child);
            reader.characters(child.tail);
        }
        reader.finish();
    }
    const DocumentContent doc = sink.finish();
    ParagraphLines out;
    for (const Line& line : doc.lines) out.lines.push_back(line.str());
    for (const LineSpans& spans : doc.fmt_lines) out.spans.push_back(spans);
    out.spans.resize(out.lines.size());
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
    // Order among events at one position does not matter, because all of them are applied before a
    // run is cut.
    std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.pos < y.pos; });

    std::vector<TextRun> runs;
    // Counters rather than flags, so the end of one bold span leaves text bold that another still
    // covers. On an eight-character line, bold 0 to 4 and italic 2 to 6 give runs 0-2 bold, 2-4
    // both, 4-6 italic and 6-8 plain.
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
