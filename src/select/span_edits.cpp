/*
 * Computes new format spans for a single line from its old ones and leaves storing them to the
 * caller. For a format toggle, has_bit_throughout tells whether a stretch already has the bit, and
 * toggle_spans sets or clears it there. replace_in_line spreads the spans into one format per
 * character, rebuilds text and formats in step, and folds the formats back through spans_of_runs.
 * Column ranges exclude their end, and format 0 gets no span.
 */
#include "select/span_edits.hpp"

#include "document/spans.hpp"
#include "select/occurrences.hpp"

#include <algorithm>
#include <vector>

namespace quorbel {

namespace {

// Maximal runs of equal format, one per-character format each, as canonical spans.
SpanList spans_of_runs(const std::vector<int>& fmts) {
    const int n = static_cast<int>(fmts.size());
    // The runs are counted first so that the list is reserved once at its exact size.
    std::size_t runs = 0;
    for (int i = 0; i < n; ++i)
        if (fmts[static_cast<std::size_t>(i)] != 0 && (i == 0 || fmts[static_cast<std::size_t>(i - 1)] != fmts[static_cast<std::size_t>(i)])) ++runs;
    SpanList out;
    out.reserve(runs);
    // Formats 1 1 0 2 give {0, 2, 1} and {3, 4, 2}; the run of zeros is stepped over.
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && fmts[static_cast<std::size_t>(j)] == fmts[static_cast<std::size_t>(i)]) ++j;
        if (fmts[static_cast<std::size_t>(i)] != 0) out.push_back({i, j, fmts[static_cast<std::size_t>(i)]});
        i = j;
    }
    return out;
}

}  // namespace

bool has_bit_throughout(const SpanList& spans, int a, int b, int bit) {
    std::vector<std::pair<int, int>> cover;
    for (const FormatSpan& s : spans)
        if ((s.fmt & bit) && s.start < b && s.end > a) cover.emplace_back(s.start, s.end);
    // In order of start, one pass suffices: reached is how far the bit holds from a without a gap.
    // For [2, 8), spans [0, 5) and [5, 9) carry it to 9, but [0, 5) and [6, 9) fail at column 5.
    std::sort(cover.begin(), cover.end());
    int reached = a;
    for (const auto& [s, e] : cover) {
        if (reached >= b) break;
        if (s > reached) return false;
        reached = std::max(reached, e);
    }
    return reached >= b;
}

SpanList toggle_spans(const SpanList& spans, int len, int a, int b, int bit, bool adding) {
    // The bit goes over [a, b) as a span of its own, or comes off the parts of spans inside
    // it; merging then resolves overlaps by the OR rule and joins what touches.
    SpanList parts;
    // Removing splits a span into up to three parts; adding needs one more for the new span.
    parts.reserve(spans.size() * 3 + 1);
    for (const FormatSpan& s : spans) {
        const int start = std::max(s.start, 0), end = std::min(s.end, len);
        if (adding) {
            parts.push_back({start, end, s.fmt});
            continue;
        }
        // Taking the bit off [3, 6) cuts a span [0, 10) into [0, 3), [3, 6) and [6, 10). A span
        // wholly to one side yields reversed ranges here, which the erase below drops before
        // merging.
        parts.push_back({start, std::min(end, a), s.fmt});
        parts.push_back({std::max(start, a), std::min(end, b), s.fmt & ~bit});
        parts.push_back({std::max(start, b), end, s.fmt});
    }
    if (adding) parts.push_back({a, b, bit});
    std::erase_if(parts, [](const FormatSpan& s) { return s.start >= s.end || s.fmt == 0; });
    return merge_spans(parts);
}

std::optional<ReplacedLine> replace_in_line(std::u32string_view line, const SpanList& spans,
                                            const std::u32string& term, const std::u32string& replacement) {
    if (term.empty()) return std::nullopt;
    // Reused from line to line, as a replace all rebuilds many.
    thread_local std::vector<std::size_t> found;
    thread_local std::vector<int> old_fmt, fmts;
    // These buffers still hold the previous call's values, so each is cleared or reassigned before
    // it is read.
    found.clear();
    // Resuming after the whole match keeps matches from overlapping: "aa" is found once in "aaa".
    for (std::size_t pos = next_occurrence(line, term); pos != std::u32string::npos;
         pos = next_occurrence(line, term, pos + term.size()))
        found.push_back(pos);
    if (found.empty()) return std::nullopt;

    const int len = static_cast<int>(line.size());
    old_fmt.assign(line.size(), 0);
    // Overlapping spans combine by OR, and columns outside the line are ignored.
    for (const FormatSpan& s : spans)
        for (int c = std::max(0, s.start); c < std::min(len, s.end); ++c) old_fmt[static_cast<std::size_t>(c)] |= s.fmt;

    ReplacedLine out;
    out.count = static_cast<int>(found.size());
    // Matches do not overlap, so their total length is at most the line's and the unsigned
    // subtraction cannot wrap.
    out.text.reserve(line.size() - found.size() * term.size() + found.size() * replacement.size());
    fmts.clear();
    std::size_t i = 0;
    for (std::size_t pos : found) {
        out.text.append(line, i, pos - i);
        fmts.insert(fmts.end(), old_fmt.begin() + static_cast<std::ptrdiff_t>(i), old_fmt.begin() + static_cast<std::ptrdiff_t>(pos));
        out.text += replacement;
        // Replacement text gets no format, even inside a formatted run: bold "abcd" with "bc"
        // replaced by "X" becomes "aXd" with spans [0, 1) and [2, 3).
        fmts.insert(fmts.end(), replacement.size(), 0);
        i = pos + term.size();
    }
    out.text.append(line, i);
    fmts.insert(fmts.end(), old_fmt.begin() + static_cast<std::ptrdiff_t>(i), old_fmt.end());
    out.spans = spans_of_runs(fmts);
    return out;
}

}  // namespace quorbel
