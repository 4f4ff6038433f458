/*
 * Copies, cuts and pastes text together with its formatting and page breaks. _copy_selection,
 * shared by copy and cut, fills the internal clipboard and offers the same text as plain UTF-8 to
 * the system clipboard. do_paste compares the system's answer with that internal copy: on a match
 * the richer pieces are used, otherwise the plain text is split into lines. It then builds a
 * replacement for the cursor's line and puts it in with one _replace_lines call.
 */
#include "editor/editor.hpp"

#include "core/document_limit.hpp"
#include "core/text.hpp"
#include "core/utf8.hpp"
#include "document/spans.hpp"

#include <algorithm>
#include <string>
#include <type_traits>

namespace quorbel {

// Static, so every Editor in the process shares one clipboard. The span lists run parallel to the
// lines, one for each piece, and the three are replaced together on each copy.
std::vector<Line> Editor::internal_clipboard_;
std::vector<LineSpans> Editor::internal_clipboard_fmt_;
// Counted from the first copied line, not from the start of the document.
std::set<int> Editor::internal_clipboard_pbl_;
std::vector<Line> Editor::last_outside_paste_;

namespace {

std::size_t joined_size(const std::vector<Line>& pieces) {
    // Counts code points plus one newline between neighbours: pieces of 2, 0 and 3 make 5 + 2 = 7.
    // The empty list is handled apart because size() - 1 would wrap around.
    std::size_t n = pieces.empty() ? 0 : pieces.size() - 1;
    for (const Line& p : pieces) n += p.size();
    return n;
}

// The pieces joined with "\n", as UTF-8.
std::string joined_utf8(const std::vector<Line>& pieces) {
    std::string out;
    out.reserve(joined_size(pieces));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i) out.push_back('\n');
        append_utf8(out, pieces[i]);
    }
    return out;
}

// Whether the bytes are exactly the pieces joined with "\n", compared without decoding them.
bool equals_joined(std::string_view bytes, const std::vector<Line>& pieces) {
    // Moves forward only after a match, so it never passes bytes.size(); compare would throw
    // beyond that.
    std::size_t at = 0;
    std::string one;
    auto take = [&](char32_t c) {
        if (c < 0x80) return at < bytes.size() && bytes[at++] == static_cast<char>(c);
        one.clear();
        utf8_append(one, c);
        if (bytes.compare(at, one.size(), one) != 0) return false;
        at += one.size();
        return true;
    };
    // Runs of ASCII in a piece stored one byte a code point are compared whole.
    auto take_latin1 = [&](std::string_view piece) {
        // Each round takes a possibly empty ASCII run, then the bytes from 0x80 up, which are two
        // bytes each in UTF-8 and so need take.
        while (!piece.empty()) {
            std::size_t run = 0;
            while (run < piece.size() && static_cast<unsigned char>(piece[run]) < 0x80) ++run;
            if (bytes.compare(at, run, piece.substr(0, run)) != 0) return false;
            at += run;
            piece.remove_prefix(run);
            for (; !piece.empty() && static_cast<unsigned char>(piece[0]) >= 0x80; piece.remove_prefix(1))
                if (!take(static_cast<unsigned char>(piece[0]))) return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i && !take(U'\n')) return false;
        bool same = true;
        pieces[i].for_each_stored_piece(0, pieces[i].size(), [&](auto piece) {
            if constexpr (std::is_same_v<decltype(piece), std::string_view>) {
                same = take_latin1(piece);
            } else {
                for (const char32_t c : piece)
                    if (!(same = take(c))) break;
            }
            return same;
        });
        if (!same) return false;
    }
    // Bytes left over mean the pieces are only a beginning of the text, which is no match.
    return at == bytes.size();
}

std::vector<Line> split_lines(const std::u32string& text) {
    std::vector<Line> out;
    std::size_t from = 0;
    for (std::size_t nl = text.find(U'\n'); nl != std::u32string::npos; nl = text.find(U'\n', from)) {
        out.emplace_back(text.substr(from, nl - from));
        from = nl + 1;
    }
    // The rest after the last newline is added even when empty, so "a\n" gives "a" and "", and
    // empty text gives one empty line. Joining the result therefore restores the input.
    out.emplace_back(text.substr(from));
    return out;
}

// The spans of columns [a0, a1) of a line, re-based to a0; the line's own list when it lies
// whole inside them, so that copying whole lines shares their spans.
LineSpans copied_spans(const LineSpans& spans, int a0, int a1) {
    // A span that runs past a1 or is empty fails the test and sends the list through clip_spans
    // instead.
    const bool whole = a0 == 0 && std::all_of(spans.begin(), spans.end(), [a1](const FormatSpan& s) {
        return 0 <= s.start && s.start < s.end && s.end <= a1;
    });
    return whole ? spans : LineSpans(clip_spans(spans, a0, a1));
}

}  // namespace

// Gives the number of characters copied and whether _clipboard_copy succeeded; nothing, after a
// message, when there is no selection. The selection itself is left alone, since cut still needs
// it.
std::optional<std::pair<std::size_t, bool>> Editor::_copy_selection() {
    const std::optional<SelectionRange> r = _sel_range();
    if (!r) {
        _show_message(U"Nothing selected.");
        return std::nullopt;
    }
    const auto [sy, sx, ey, ex] = *r;
    std::vector<Line> pieces;
    std::vector<LineSpans> fmts;
    for (int ln = sy; ln <= ey; ++ln) {
        const Line& line = lines()[static_cast<std::size_t>(ln)];
        const int a0 = ln == sy ? sx : 0;
        const int a1 = ln == ey ? ex : static_cast<int>(line.size());
        if (a0 == 0 && a1 == static_cast<int>(line.size()))
            pieces.push_back(line);
        else
            pieces.push_back(line.slice(static_cast<std::size_t>(a0), static_cast<std::size_t>(a1 - a0)));
        // The span table may be shorter than the text; lines beyond it count as unformatted, which
        // keeps both clipboard lists equally long.
        fmts.push_back(ln < static_cast<int>(fmt_lines().size()) ? copied_spans(fmt_lines()[static_cast<std::size_t>(ln)], a0, a1)
                                                               : LineSpans());
    }
    std::set<int> breaks;
    for (auto it = pagebreak_lines().lower_bound(sy); it != pagebreak_lines().end() && *it <= ey; ++it)
        breaks.insert(breaks.end(), *it - sy);

    internal_clipboard_ = std::move(pieces);
    internal_clipboard_fmt_ = std::move(fmts);
    internal_clipboard_pbl_ = std::move(breaks);
    // The internal clipboard is filled before this call, so a paste can still work when the system
    // clipboard doesn't take the text.
    const bool taken = _clipboard_copy(joined_utf8(internal_clipboard_));
    return std::pair{joined_size(internal_clipboard_), taken};
}

void Editor::do_copy() {
    const auto copied = _copy_selection();
    if (!copied) return;
    const std::u32string n = number_text(copied->first);
    _show_message(copied->second
                      ? U"Copied " + n + U" character(s) to clipboard."
                      : U"Copied " + n + U" character(s) (internal clipboard \u2014 no system clipboard found).");
    _sel_clear();
}

void Editor::do_cut() {
    const auto copied = _copy_selection();
    if (!copied) return;
    // Must follow the copy, which reads the selected lines.
    _delete_selection();
    _show_message(U"Cut " + number_text(copied->first) + U" character(s) to clipboard.");
}

void Editor::do_paste() {
    const std::optional<std::string> answer = _clipboard_paste();
    // Our own last copy is pasted from its pieces, which share the lines it was taken from.
    bool own = false;
    bool keep = false;
    // Without an answer from the system clipboard, the internal one stands in for it.
    if (!answer) {
        if (internal_clipboard_.empty()) {
            _show_message(U"Clipboard is empty.");
            return;
        }
        own = true;
        keep = !internal_clipboard_fmt_.empty();
    } else {
        // Only the text is compared, so the same text copied in another program also pastes with
        // the stored formatting. Text that differs by a single byte loses it.
        own = equals_joined(*answer, internal_clipboard_);
        keep = own && !internal_clipboard_fmt_.empty();
    }
    // Text from elsewhere pasted again is pasted from the lines it gave last time, so that
    // pasting it many times shares its lines instead of storing it once more each time.
    if (!own && !equals_joined(*answer, last_outside_paste_)) last_outside_paste_ = split_lines(utf8_decode(*answer));
    const std::vector<Line> pieces = own ? internal_clipboard_ : last_outside_paste_;
    const std::size_t total = joined_size(pieces);
    // A lone newline splits into two empty pieces with a total of 1, so it is still pasted.
    if (total == 0) {
        _show_message(U"Clipboard is empty.");
        return;
    }

    std::size_t selected = 0;
    if (const auto r = _sel_range()) {
        const auto [sy, sx, ey, ex] = *r;
        // Sums whole lines, adds the newlines between them, then takes off what lies outside. From
        // column 2 of a 5-character line to column 3 of the next, 4 long: 9 + 1 - 2 - 1 = 7.
        for (int ln = sy; ln <= ey; ++ln) selected += lines()[static_cast<std::size_t>(ln)].size();
        selected += static_cast<std::size_t>(ey - sy) - static_cast<std::size_t>(sx) -
                    (lines()[static_cast<std::size_t>(ey)].size() - static_cast<std::size_t>(ex));
    }
    // Weighed before the selection goes, which is a step of its own.
    if (grows_past_limit(doc_.length(), doc_.length() - selected + total)) {
        _show_message(growth_refusal(U"Paste"));
        return;
    }

    if (_sel_range()) _delete_selection();

    // Read after the deletion, which can change both the cursor and the lines.
    const int y = cy_, x = cx_;
    const auto iy = static_cast<std::size_t>(y);
    // A reference into the document, so it is used only until _replace_lines changes the lines
    // below.
    const Line& L = lines()[iy];
    const int n = static_cast<int>(pieces.size());
    auto cf = [&](int q) -> SpanList {
        return q < static_cast<int>(internal_clipboard_fmt_.size()) ? internal_clipboard_fmt_[static_cast<std::size_t>(q)].get()
                                                                    : SpanList();
    };

    // A working copy of the cursor's line with its spans and breaks; the document stays as it is
    // until the block is put back.
    LineBlock b = doc_.block(y, y + 1);
    int end_y = y, end_x = x;
    if (n == 1) {
        const Line& S = pieces[0];
        const int len = static_cast<int>(S.size());
        b.lines[0] = concat(concat(L.slice(0, static_cast<std::size_t>(x)), S), L.slice(static_cast<std::size_t>(x)));
        if (keep) {
            SpanList joined;
            // Spans from x on move right by len, and one that reaches x from the left grows.
            // Pasting 2 characters at column 3 turns [1, 6) into [1, 8) and [4, 6) into [6, 8).
            for (const FormatSpan& s : fmt_lines()[iy].get())
                joined.push_back({s.start >= x ? s.start + len : s.start, s.end >= x ? s.end + len : s.end, s.fmt});
            for (const FormatSpan& s : cf(0)) joined.push_back({s.start + x, s.end + x, s.fmt});
            // The copied spans were appended after the line's own, so the list is put back in
            // order of start before merging.
            std::stable_sort(joined.begin(), joined.end(),
                             [](const FormatSpan& a, const FormatSpan& b) { return a.start < b.start; });
            b.spans[0] = merge_spans(joined);
        } else {
            SpanList spans = fmt_lines()[iy];
            // Plain text on one line is formatted as if typed, each character taking the current
            // format.
            for (int i = 0; i < len; ++i) spans = insert_char_spans(spans, x + i, cur_fmt_);
            b.spans[0] = std::move(spans);
        }
        end_x = x + len;
    } else {
        const Line& Z = pieces.back();
        const int zlen = static_cast<int>(Z.size());
        // The cursor's line is cut in two around the pieces. Pasting "12\n345" at column 4 of
        // "abcdefg" gives "abcd12" and "345efg", with the cursor at column 3 of the second line.
        auto [left, right] = split_spans(fmt_lines()[iy], x);
        std::vector<Line> new_lines(pieces.begin(), pieces.end());
        std::vector<LineSpans> new_fmt(static_cast<std::size_t>(n));
        new_lines.front() = concat(L.slice(0, static_cast<std::size_t>(x)), pieces.front());
        new_lines.back() = concat(Z, L.slice(static_cast<std::size_t>(x)));
        if (keep) {
            SpanList first = left;
            for (const FormatSpan& s : cf(0)) first.push_back({s.start + x, s.end + x, s.fmt});
            new_fmt.front() = merge_spans(first);
            // Middle pieces become whole lines, so their span lists go in unchanged, with no shift
            // or merge.
            for (int q = 1; q < n - 1; ++q)
                new_fmt[static_cast<std::size_t>(q)] =
                    q < static_cast<int>(internal_clipboard_fmt_.size()) ? internal_clipboard_fmt_[static_cast<std::size_t>(q)]
                                                                         : LineSpans();
            SpanList last = cf(n - 1);
            for (const FormatSpan& s : shift_spans(right, zlen)) last.push_back(s);
            new_fmt.back() = merge_spans(last);
        } else {
            // Here the pasted text gets no spans; only the two halves of the old line keep theirs,
            // the right one moved past the last piece.
            new_fmt.front() = std::move(left);
            new_fmt.back() = shift_spans(right, zlen);
        }
        // A break before the cursor's line stays before the first new line; the copied
        // breaks come along with formatted pieces.
        if (keep) b.breaks.insert(internal_clipboard_pbl_.begin(), internal_clipboard_pbl_.end());
        b.lines = std::move(new_lines);
        b.spans = std::move(new_fmt);
        end_y = y + n - 1;
        end_x = zlen;
    }
    // If the replacement is refused, the cursor stays put and no success is reported.
    if (!_replace_lines(y, y + 1, std::move(b))) return;
    _set_cursor(end_y, end_x);
    // Comes after the cursor has moved, so that the current format is taken from its new place.
    _sync_cur_fmt();
    _show_message(U"Pasted " + number_text(total) + U" character(s).");
}

}  // namespace quorbel
