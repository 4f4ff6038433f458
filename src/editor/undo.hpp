// The undo and redo history: records of changes to a range of lines, kept in two stacks
// of bounded depth.
#pragma once

#include "editor/shared.hpp"

#include <cstddef>
#include <deque>
#include <optional>
#include <set>
#include <vector>

namespace quorbel {

inline constexpr std::size_t UNDO_DEPTH = 200;
// Undo and redo re-wrap a range of at most this many lines instead of rebuilding the map.
inline constexpr int MAP_PATCH_MAX_LINES = 20;

// One side of a change: the lines of the range, their spans, the whole page-break set and the
// cursor. Lines and spans are handles shared with the document; the page-break set is shared
// with the neighbouring records while it stays the same.
struct UndoHalf {
    std::vector<Line> lines;
    std::vector<LineSpans> fmt;
    Shared<std::set<int>> pbl;
    int cx = 0;
    int cy = 0;
};

// The range began at lo and held before.lines.size() lines before the change and
// after->lines.size() lines after it. A record whose after-half is absent was never closed.
struct UndoSnapshot {
    int lo = 0;
    UndoHalf before;
    std::optional<UndoHalf> after;
};

// A stack that forgets its oldest record when a record is pushed onto a full stack.
class UndoStack {
public:
    explicit UndoStack(std::size_t capacity = UNDO_DEPTH) : capacity_(capacity) {}

    void push(UndoSnapshot snap) {
        if (items_.size() >= capacity_) items_.pop_front();
        items_.push_back(std::move(snap));
    }
    UndoSnapshot pop() {
        UndoSnapshot snap = std::move(items_.back());
        items_.pop_back();
        return snap;
    }
    UndoSnapshot& back() { return items_.back(); }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    std::size_t capacity() const { return capacity_; }
    void clear() { items_.clear(); }

private:
    std::size_t capacity_;
    std::deque<UndoSnapshot> items_;
};

}  // namespace quorbel
