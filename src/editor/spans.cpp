/*
 * Keeps each line's format spans in step with edits to its text. A span covers the half-open
 * columns [start, end) and carries format bits. Stored lists are shared and immutable, so the
 * edits build a new list and move it into fmt_lines.
 */
#include "editor/editor.hpp"

#include <algorithm>
#include <tuple>

namespace quorbel {

// Overlapping spans add their bits together; a line outside the document has format 0.
int Editor::_fmt_at(int ly, int col) const {
    if (ly < 0 || ly >= static_cast<int>(fmt_lines.size())) return 0;
    int fmt = 0;
    for (const FormatSpan& s : fmt_lines[ly].get())
        if (s.start <= col && col < s.end) fmt |= s.fmt;
    return fmt;
}

// Takes the format of the character left of the cursor, or of the first character at column 0.
void Editor::_sync_cur_fmt() { _cur_fmt = _fmt_at(cy, std::max(0, cx - 1)); }

void Editor::_fmt_insert_char(int ly, int col, int fmt) {
    SpanList out;
    out.reserve(fmt_lines[ly].size() + 1);
    // A span starting at col moves whole, while one ending there stays: [2, 5) becomes [3, 6) for
    // an insertion at 2, and is unchanged at 5.
    for (const FormatSpan& s : fmt_lines[ly].get())
        out.push_back({s.start >= col ? s.start + 1 : s.start, s.end > col ? s.end + 1 : s.end, s.fmt});
    if (fmt == 0) {
        fmt_lines[ly] = std::move(out);
        return;
    }
    out.push_back({col, col + 1, fmt});
    // Sorting puts the new one-column span beside its neighbour: [2, 5) and [5, 6) of one format
    // fuse into [2, 6).
    std::sort(out.begin(), out.end(),
              [](const FormatSpan& a, const FormatSpan& b) { return std::tie(a.start, a.end, a.fmt) < std::tie(b.start, b.end, b.fmt); });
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
    fmt_lines[ly] = std::move(fused);
}

void Editor::_fmt_delete_char(int ly, int col) {
    SpanList out;
    out.reserve(fmt_lines[ly].size());
    for (const FormatSpan& s : fmt_lines[ly].get()) {
        const int start = s.start > col ? s.start - 1 : s.start;
        const int end = s.end > col ? s.end - 1 : s.end;
        // A span that covered only the deleted column is now empty and is dropped.
        if (end > start) out.push_back({start, end, s.fmt});
    }
    fmt_lines[ly] = std::move(out);
}

// Right-hand columns restart at 0: [2, 8) split at 5 gives [2, 5) and [0, 3).
std::pair<SpanList, SpanList> Editor::_fmt_split_line(int ly, int col) const {
    SpanList left, right;
    for (const FormatSpan& s : fmt_lines[ly].get()) {
        const int a = std::min(s.end, col);
        if (a > s.start) left.push_back({s.start, a, s.fmt});
        const int b = std::max(s.start, col) - col;
        const int c = s.end - col;
        if (c > b) right.push_back({b, c, s.fmt});
    }
    return {std::move(left), std::move(right)};
}

// Needs line ly + 1 still in fmt_lines; the caller removes it.
void Editor::_fmt_join_lines(int ly, int offset) {
    SpanList out = fmt_lines[ly];
    for (const FormatSpan& s : fmt_lines[ly + 1].get()) out.push_back({s.start + offset, s.end + offset, s.fmt});
    fmt_lines[ly] = std::move(out);
}

SpanList Editor::_merge_spans(const SpanList& spans) {
    std::vector<int> cuts;
    for (const FormatSpan& s : spans) {
        cuts.push_back(s.start);
        cuts.push_back(s.end);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    SpanList out;
    // No span begins or ends between neighbouring cuts, so one test at a settles the whole piece:
    // [0, 4) with 1 and [2, 6) with 2 give [0, 2) 1, [2, 4) 3, [4, 6) 2.
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const int a = cuts[i], b = cuts[i + 1];
        int m = 0;
        for (const FormatSpan& s : spans)
            if (s.start <= a && a < s.end) m |= s.fmt;
        if (m == 0) continue;
        if (!out.empty() && out.back().fmt == m && out.back().end == a)
            out.back().end = b;
        else
            out.push_back({a, b, m});
    }
    return out;
}

}  // namespace quorbel
