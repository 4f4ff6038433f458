/*
 * Rebuilds a line's format spans for each kind of text change. The functions read half-open column
 * ranges and return new lists, leaving their input alone; where a range is cut or removed, pieces
 * that come out empty are dropped. Only merge_spans resolves overlaps; insert_char_spans fuses
 * neighbours of one format when it adds a span, and the others keep the order of their input.
 */
#include "document/spans.hpp"

#include <algorithm>
#include <tuple>
#include <vector>

namespace quorbel {

SpanList insert_char_spans(const SpanList& spans, int col, int fmt) {
    SpanList out;
    out.reserve(spans.size() + 1);
    // A span that starts at col moves right and one that ends at col stays, so neither covers the
    // new character. With col 5, [2, 5) stays, [5, 7) becomes [6, 8) and [3, 7) becomes [3, 8).
    for (const FormatSpan& s : spans)
        out.push_back({s.start >= col ? s.start + 1 : s.start, s.end > col ? s.end + 1 : s.end, s.fmt});
    if (fmt == 0) return out;
    out.push_back({col, col + 1, fmt});
    std::sort(out.begin(), out.end(), [](const FormatSpan& a, const FormatSpan& b) {
        return std::tie(a.start, a.end, a.fmt) < std::tie(b.start, b.end, b.fmt);
    });
    // Only the last kept span is compared, so a span of another format in between keeps
    // two spans of one format apart.
    SpanList fused;
    fused.reserve(out.size());
    for (const FormatSpan& s : out) {
        if (!fused.empty() && fused.back().fmt == s.fmt && fused.back().end >= s.start)
            fused.back().end = std::max(fused.back().end, s.end);
        else
            fused.push_back(s);
    }
    return fused;
}

SpanList erase_spans(const SpanList& spans, int first, int end) {
    // Columns inside the removed range fall onto first. Removing [3, 6) takes 2 to 2, 4 to 3 and 8
    // to 5, so a span [4, 5) comes out empty and is dropped.
    const auto map = [&](int x) { return x <= first ? x : x < end ? first : x - (end - first); };
    SpanList out;
    out.reserve(spans.size());
    for (const FormatSpan& s : spans) {
        const int a = map(s.start), b = map(s.end);
        if (b > a) out.push_back({a, b, s.fmt});
    }
    return out;
}

std::pair<SpanList, SpanList> split_spans(const SpanList& spans, int col) {
    SpanList left, right;
    for (const FormatSpan& s : spans) {
        const int a = std::min(s.end, col);
        if (a > s.start) left.push_back({s.start, a, s.fmt});
        // [2, 8) cut at 5 gives [2, 5) on the left and [0, 3) here. For a span wholly left of col,
        // b is 0 and c is not above it, so nothing is added.
        const int b = std::max(s.start, col) - col;
        const int c = s.end - col;
        if (c > b) right.push_back({b, c, s.fmt});
    }
    return {std::move(left), std::move(right)};
}

SpanList join_spans(const SpanList& head, const SpanList& tail, int offset) {
    SpanList out;
    out.reserve(head.size() + tail.size());
    out = head;
    for (const FormatSpan& s : tail) out.push_back({s.start + offset, s.end + offset, s.fmt});
    return out;
}

SpanList shift_spans(const SpanList& spans, int by) {
    SpanList out;
    out.reserve(spans.size());
    for (const FormatSpan& s : spans) out.push_back({s.start + by, s.end + by, s.fmt});
    return out;
}

SpanList clip_spans(const SpanList& spans, int a0, int a1) {
    SpanList out;
    for (const FormatSpan& s : spans) {
        // [2, 8) clipped to [4, 6) gives [0, 2).
        const int start = std::max(s.start, a0) - a0, end = std::min(s.end, a1) - a0;
        if (end > start) out.push_back({start, end, s.fmt});
    }
    return out;
}

SpanList merge_spans(const SpanList& spans) {
    std::vector<int> cuts;
    for (const FormatSpan& s : spans) {
        cuts.push_back(s.start);
        cuts.push_back(s.end);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    SpanList out;
    // No span starts or ends between neighbouring cuts, so testing column a answers for the whole
    // piece. [0, 4) of format 1 and [2, 6) of format 2 give the cuts 0, 2, 4, 6 and pieces of
    // format 1, 3 and 2.
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const int a = cuts[i], b = cuts[i + 1];
        int m = 0;
        for (const FormatSpan& s : spans)
            if (s.start <= a && a < s.end) m |= s.fmt;
        if (m == 0) continue;
        // The end is compared too, so that a gap skipped above keeps two pieces of one format
        // apart.
        if (!out.empty() && out.back().fmt == m && out.back().end == a)
            out.back().end = b;
        else
            out.push_back({a, b, m});
    }
    return out;
}

}  // namespace quorbel
