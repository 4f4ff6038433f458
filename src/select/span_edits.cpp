#include "select/span_edits.hpp"

#include "editor/editor.hpp"

#include <algorithm>
#include <vector>

namespace quorbel {

namespace {

// Maximal runs of equal format, one per-character format each, as canonical spans.
SpanList spans_of_runs(const std::vector<int>& fmts) {
    SpanList out;
    const int n = static_cast<int>(fmts.size());
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && fmts[static_cast<std::size_t>(j)] == fmts[static_cast<std::size_t>(i)]) ++j;
        if (fmts[static_cast<std::size_t>(i)] != 0) out.push_back({i, j, fmts[static_cast<std::size_t>(i)]});
        i = j;
    }
    return out;
}

}  // namespace

SpanList cut_spans(const SpanList& spans, int first, int end) {
    const auto map = [&](int x) { return x <= first ? x : x < end ? first : x - (end - first); };
    SpanList out;
    out.reserve(spans.size());
    for (const FormatSpan& s : spans) {
        const int a = map(s.start), b = map(s.end);
        if (b > a) out.push_back({a, b, s.fmt});
    }
    return out;
}

bool has_bit_throughout(const SpanList& spans, int a, int b, int bit) {
    std::vector<std::pair<int, int>> cover;
    for (const FormatSpan& s : spans)
        if ((s.fmt & bit) && s.start < b && s.end > a) cover.emplace_back(s.start, s.end);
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
    parts.reserve(spans.size() * 3 + 1);
    for (const FormatSpan& s : spans) {
        const int start = std::max(s.start, 0), end = std::min(s.end, len);
        if (adding) {
            parts.push_back({start, end, s.fmt});
            continue;
        }
        parts.push_back({start, std::min(end, a), s.fmt});
        parts.push_back({std::max(start, a), std::min(end, b), s.fmt & ~bit});
        parts.push_back({std::max(start, b), end, s.fmt});
    }
    if (adding) parts.push_back({a, b, bit});
    std::erase_if(parts, [](const FormatSpan& s) { return s.start >= s.end || s.fmt == 0; });
    return Editor::_merge_spans(parts);
}

int count_occurrences(const std::u32string& line, const std::u32string& term) {
    if (term.empty()) return 0;
    int n = 0;
    for (std::size_t pos = line.find(term); pos != std::u32string::npos; pos = line.find(term, pos + term.size())) ++n;
    return n;
}

std::optional<std::pair<std::u32string, SpanList>> replace_in_line(const std::u32string& line, const SpanList& spans,
                                                                   const std::u32string& term,
                                                                   const std::u32string& replacement) {
    if (term.empty()) return std::nullopt;
    std::size_t pos = line.find(term);
    if (pos == std::u32string::npos) return std::nullopt;

    const int len = static_cast<int>(line.size());
    // Reused from line to line, as a replace all rebuilds many.
    thread_local std::vector<int> old_fmt, fmts;
    old_fmt.assign(line.size(), 0);
    fmts.clear();
    for (const FormatSpan& s : spans)
        for (int c = std::max(0, s.start); c < std::min(len, s.end); ++c) old_fmt[static_cast<std::size_t>(c)] |= s.fmt;

    std::u32string text;
    text.reserve(line.size() + static_cast<std::size_t>(count_occurrences(line, term)) * replacement.size());
    std::size_t i = 0;
    for (; pos != std::u32string::npos; pos = line.find(term, i)) {
        text.append(line, i, pos - i);
        fmts.insert(fmts.end(), old_fmt.begin() + static_cast<std::ptrdiff_t>(i), old_fmt.begin() + static_cast<std::ptrdiff_t>(pos));
        text += replacement;
        fmts.insert(fmts.end(), replacement.size(), 0);
        i = pos + term.size();
    }
    text.append(line, i);
    fmts.insert(fmts.end(), old_fmt.begin() + static_cast<std::ptrdiff_t>(i), old_fmt.end());
    return std::pair{std::move(text), spans_of_runs(fmts)};
}

}  // namespace quorbel
