/*
 * Holds a document as lines, span lists and page breaks that share one line numbering, plus a
 * running length. An edit goes through replace(), which changes all four over the same clamped
 * range and returns a record that merged() can join with a later one. length_after() forecasts the
 * length without changing anything, and the two checks test that the parts still agree.
 */
#include "document/document.hpp"

#include "core/document_limit.hpp"

#include <algorithm>
#include <iterator>

namespace quorbel {

LineChange merged(const LineChange& first, const LineChange& then) {
    const int lo = std::min(first.lo, then.lo);
    const int end = std::max(first.lo + first.count, then.hi);  // numbered after `first`
    // Going back over a delta turns the end into the older or newer numbering. {2, 4, 5} and then
    // {6, 8, 1} have deltas 3 and -1, so end is 8 and the result {2, 5, 5}.
    return {lo, end - first.delta(), end + then.delta() - lo};
}

Document::Document() : lines_{Line()}, spans_({}, 1) {}

Document::Document(DocumentContent content) : lines_(std::move(content.lines)) {
    // The document keeps its shape whatever a reader handed over.
    if (lines_.empty()) lines_.push_back(Line());
    // Built to the final line count, so only after the empty line is in.
    spans_ = SpanLists(std::move(content.fmt_lines), lines_.size());
    breaks_ = LineSet(content.pagebreak_lines, 0, size());
    length_ = content.length ? *content.length : joined_length(lines_);
}

std::size_t Document::length_after(std::span<const LineReplacement> steps) const {
    // Every line counts with a line break; the document's length has one break fewer.
    std::size_t taken = 0, brought = 0;
    int shift = 0;  // lines that earlier steps added to the numbering
    int left = size();
    for (const LineReplacement& step : steps) {
        const int lo = std::clamp(step.lo - shift, 0, size());
        const int hi = std::clamp(step.hi - shift, lo, size());
        for (int i = lo; i < hi; ++i) taken += lines_[static_cast<std::size_t>(i)].size() + 1;
        for (const Line& line : step.with.lines) brought += line.size() + 1;
        const int delta = static_cast<int>(step.with.lines.size()) - (hi - lo);
        shift += delta;
        left += delta;
    }
    // A document left without lines keeps one empty line.
    if (left == 0) return 0;
    // The uncounted last break cancels out: with lines "ab" and "c", length 4, putting "xyz" for
    // "c" gives 4 + 4 - 2 = 6.
    return length_ + brought - taken;
}

LineBlock Document::block(int lo, int hi) const {
    lo = std::clamp(lo, 0, size());
    hi = std::clamp(hi, lo, size());
    LineBlock b{{lines_.begin() + lo, lines_.begin() + hi}, {spans_.begin() + lo, spans_.begin() + hi}, {}};
    for (auto it = breaks_.lower_bound(lo); it != breaks_.end() && *it < hi; ++it) b.breaks.insert(b.breaks.end(), *it - lo);
    return b;
}

LineChange Document::replace(int lo, int hi, LineBlock with) {
    lo = std::clamp(lo, 0, size());
    hi = std::clamp(hi, lo, size());
    // Comes before count and the resize below, so that the added line is counted and gets a span
    // list.
    if (size() - (hi - lo) + static_cast<int>(with.lines.size()) == 0) with.lines.emplace_back();
    const int count = static_cast<int>(with.lines.size());
    with.spans.resize(with.lines.size());
    const LineChange change{lo, hi, count};
    // Both loops run before the lines are moved. Taking every line leaves length_ one below zero,
    // wrapped, until the new lines bring it back.
    for (int i = lo; i < hi; ++i) length_ -= lines_[static_cast<std::size_t>(i)].size() + 1;
    for (const Line& line : with.lines) length_ += line.size() + 1;
    lines_.replace(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo), std::move(with.lines));
    spans_.replace(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo), std::move(with.spans));
    // Old breaks are renumbered first, as the block's own go in by the new numbering.
    breaks_.follow(change.lo, change.hi, change.count);
    for (int q : with.breaks)
        if (q >= 0 && q < count) breaks_.insert(lo + q);
    return change;
}

bool Document::check_invariant() const {
    return check_lines(0, size()) && lines_.check_invariant() && spans_.check_invariant() &&
           length_ == joined_length(lines_);
}

bool Document::check_lines(int lo, int hi) const {
    if (lines_.empty() || spans_.size() != lines_.size()) return false;
    if (!breaks_.empty() && (breaks_.front() < 0 || breaks_.back() >= size())) return false;
    if (!spans_.per_line()) return true;
    for (int i = std::max(lo, 0); i < std::min(hi, size()); ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        int start = 0;
        for (const FormatSpan& s : *spans_[k]) {
            // start is the previous span's start, not its end, so spans may overlap: 0..5 then
            // 3..8 passes, the reverse order fails.
            if (s.start < start || s.end < s.start || static_cast<std::size_t>(s.end) > lines_[k].size()) return false;
            start = s.start;
        }
    }
    return true;
}

}  // namespace quorbel
