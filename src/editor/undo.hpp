// The undo and redo history: records of changes to a range of lines, kept in two stacks
// of bounded depth.
#pragma once

#include "document/document.hpp"

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace quorbel {

inline constexpr std::size_t UNDO_DEPTH = 200;

// The lines of one side of a change: `count` of them. The side that the document holds at the
// moment is kept as its count alone and read back from the document when the record is replayed,
// so a record holds only the lines that its change took away (or, once undone, put in).
struct UndoLines : LineBlock {
    int count = 0;
};

// The side that a record holds itself: the lines, and their count.
inline UndoLines held(LineBlock lines) {
    const auto n = static_cast<int>(lines.lines.size());
    return {std::move(lines), n};
}

// One side of a change: its lines and the cursor.
struct UndoHalf {
    UndoLines block;
    int cx = 0;
    int cy = 0;
};

// A further range of the same change, numbered as the document stood when its turn came.
struct UndoStretch {
    int lo = 0;
    UndoLines before;
    UndoLines after;
};

// The range began at lo and held before.block's lines before the change, after.block's after it.
// A change of scattered lines (replace all) keeps its later ranges in `more`, in the order they
// were made, so that the lines between them are not held.
struct UndoSnapshot {
    int lo = 0;
    UndoHalf before;
    UndoHalf after;
    std::vector<UndoStretch> more;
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
    const UndoSnapshot& back() const { return items_.back(); }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    std::size_t capacity() const { return capacity_; }
    void clear() { items_.clear(); }

private:
    std::size_t capacity_;
    std::deque<UndoSnapshot> items_;
};

}  // namespace quorbel
