// The document's text: its lines, their span lists and the page breaks between them, changed
// only by replacing a range of lines, which yields one record of what was replaced.
#pragma once

#include "core/gap_vector.hpp"
#include "document/format_span.hpp"
#include "document/line_set.hpp"
#include "document/span_lists.hpp"

#include <optional>
#include <set>
#include <span>
#include <vector>

namespace quorbel {

// Lines [lo, hi) of the document before the change gave way to `count` lines, now at lo.
struct LineChange {
    int lo = 0;
    int hi = 0;
    int count = 0;
    int delta() const { return count - (hi - lo); }
    friend bool operator==(const LineChange&, const LineChange&) = default;
};

// Consecutive lines as a range holds them: texts and span lists (as many), and the page
// breaks before them, counted from the first.
struct LineBlock {
    std::vector<Line> lines;
    std::vector<LineSpans> spans;
    std::set<int> breaks;
    friend bool operator==(const LineBlock&, const LineBlock&) = default;
};

// Lines [lo, hi) and the block that takes their place.
struct LineReplacement {
    int lo = 0;
    int hi = 0;
    LineBlock with;
};

// The change that `first` and then `then` make together, as one stretch of lines: numbered as
// before `first` and after `then`, with whatever lay between their ranges counted as changed.
LineChange merged(const LineChange& first, const LineChange& then);

// The lines changed since some moment, numbered as the document stands now: one stretch that
// every change noted since is merged into, or everything. It starts as everything.
class ChangedLines {
public:
    void note(const LineChange& change) {
        if (!all_) stretch_ = stretch_ ? merged(*stretch_, change) : change;
    }
    void note_all() {
        all_ = true;
        stretch_.reset();
    }
    void clear() {
        all_ = false;
        stretch_.reset();
    }
    bool all() const { return all_; }
    // The changed lines [lo, hi) of now; empty when only lines were removed, or nothing changed.
    int lo() const { return stretch_ ? stretch_->lo : 0; }
    int hi() const { return stretch_ ? stretch_->lo + stretch_->count : 0; }

private:
    std::optional<LineChange> stretch_;
    bool all_ = true;
};

// At least one line, one span list per line, page breaks only before existing lines. Stored
// lines and span lists are shared immutable values, so a copy of a range copies handles.
class Document {
public:
    Document();
    explicit Document(DocumentContent content);

    const LineStore& lines() const { return lines_; }
    const SpanLists& spans() const { return spans_; }
    const LineSet& pagebreaks() const { return breaks_; }
    int size() const { return static_cast<int>(lines_.size()); }
    // Characters in the document, a line break counting as one: kept as lines change, so that
    // checking the size limit before a paste costs nothing in proportion to the document.
    std::size_t length() const { return length_; }

    // The length after the replacements, made in turn and each numbered as the document stands
    // at its turn, in ascending order and apart. It costs the lines they take and bring, so
    // that an edit can be weighed against the size limit before it is made.
    std::size_t length_after(std::span<const LineReplacement> steps) const;

    // Lines [lo, hi) as a block, sharing their handles.
    LineBlock block(int lo, int hi) const;

    // The one mutator: lines [lo, hi) give way to `with`, whose page breaks replace those
    // before the lines of the range. Every line-indexed set outside follows the same way
    // (LineSet::follow). A block that would leave the document without lines brings one empty line.
    LineChange replace(int lo, int hi, LineBlock with);

    // Everything below, the line store's own invariants and the kept length: costs the document.
    bool check_invariant() const;
    // The shape of the whole (a span list per line, page breaks before existing lines) and the
    // spans of lines [lo, hi), each within its line and sorted by start: costs those lines, so
    // that a big document can be checked after every edit.
    bool check_lines(int lo, int hi) const;

private:
    LineStore lines_;
    SpanLists spans_;
    LineSet breaks_;
    std::size_t length_ = 0;
};

}  // namespace quorbel
