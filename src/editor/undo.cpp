#include "editor/editor.hpp"

#include <algorithm>
#include <string>

namespace quorbel {

namespace {

// The handles of lines [lo, hi) of a vector, the bounds clamped to it.
template <class T>
std::vector<T> slice(const std::vector<T>& v, int lo, int hi) {
    const int n = static_cast<int>(v.size());
    lo = std::clamp(lo, 0, n);
    hi = std::clamp(hi, lo, n);
    return std::vector<T>(v.begin() + lo, v.begin() + hi);
}

// Replaces v[lo, lo + count) by `with`, assigning over the entries they share so that the
// usual one-line change moves no other entry of a long document.
template <class T>
void splice(std::vector<T>& v, int lo, int count, const std::vector<T>& with) {
    const auto first = v.begin() + lo;
    const int common = std::min(count, static_cast<int>(with.size()));
    std::copy(with.begin(), with.begin() + common, first);
    if (count > common)
        v.erase(first + common, first + count);
    else
        v.insert(first + common, with.begin() + common, with.end());
}

std::u32string count_message(const char* what, std::size_t left) {
    std::u32string msg;
    for (const char* p = what; *p; ++p) msg.push_back(static_cast<char32_t>(*p));
    for (char c : std::to_string(left)) msg.push_back(static_cast<char32_t>(c));
    msg += U" left)";
    return msg;
}

bool is_chapter_header(const std::u32string& line) { return line.size() >= 2 && line[0] == U'#' && line[1] == U' '; }

// The page-break set as a shared value: the newest record's when it still holds, so that an
// edit of one line copies no set, however many page breaks the document has.
Shared<std::set<int>> shared_pagebreaks(UndoStack& stack, const std::set<int>& current) {
    if (!stack.empty()) {
        const UndoSnapshot& top = stack.back();
        const Shared<std::set<int>>& latest = top.after ? top.after->pbl : top.before.pbl;
        if (latest.get() == current) return latest;
    }
    return Shared<std::set<int>>(current);
}

}  // namespace

void Editor::_push_undo(int lo, int hi_old) {
    UndoSnapshot snap;
    snap.lo = lo;
    snap.before = {slice(lines, lo, hi_old), slice(fmt_lines, lo, hi_old), shared_pagebreaks(_undo_stack, pagebreak_lines),
                   cx, cy};
    _undo_stack.push(std::move(snap));
    _redo_stack.clear();
}

void Editor::_finalize_undo(int hi_new) {
    if (_undo_stack.empty()) return;
    UndoSnapshot& snap = _undo_stack.back();
    snap.after = UndoHalf{slice(lines, snap.lo, hi_new), slice(fmt_lines, snap.lo, hi_new),
                          shared_pagebreaks(_undo_stack, pagebreak_lines), cx, cy};
}

void Editor::_push_undo_bulk() {
    UndoSnapshot snap;
    snap.lo = 0;
    snap.before = {lines, fmt_lines, shared_pagebreaks(_undo_stack, pagebreak_lines), cx, cy};
    _undo_stack.push(std::move(snap));
    _redo_stack.clear();
}

void Editor::_finalize_undo_bulk() {
    if (_undo_stack.empty()) return;
    _undo_stack.back().after = UndoHalf{lines, fmt_lines, shared_pagebreaks(_undo_stack, pagebreak_lines), cx, cy};
}

std::tuple<int, int, int> Editor::_apply_snap(const UndoSnapshot& snap, bool forward) {
    const UndoHalf& put = forward ? *snap.after : snap.before;
    const UndoHalf& taken = forward ? snap.before : *snap.after;
    const int n = static_cast<int>(lines.size());
    const int lo = std::clamp(snap.lo, 0, n);
    const int replaced = std::min(static_cast<int>(taken.lines.size()), n - lo);
    const int inserted = static_cast<int>(put.lines.size());
    _follow_folds(lo, taken.lines, put.lines);
    splice(lines, lo, replaced, put.lines);
    splice(fmt_lines, lo, replaced, put.fmt);
    pagebreak_lines = put.pbl.get();
    cx = put.cx;
    cy = put.cy;
    return {lo, replaced, inserted};
}

// A fold names its header by index. Lines that the two halves share (the same handles at the
// start and at the end of the range) are untouched, so a fold there keeps or shifts with its
// line; a fold inside the part that really changed stays only where a header still stands.
void Editor::_follow_folds(int lo, const std::vector<Line>& removed, const std::vector<Line>& inserted) {
    if (_folded_chapters.empty()) return;
    const std::size_t r = removed.size(), i = inserted.size();
    std::size_t head = 0;
    while (head < r && head < i && removed[head].same(inserted[head])) ++head;
    std::size_t tail = 0;
    while (tail < r - head && tail < i - head && removed[r - 1 - tail].same(inserted[i - 1 - tail])) ++tail;
    const int changed_lo = lo + static_cast<int>(head);
    const int old_end = lo + static_cast<int>(r - tail);
    const int new_end = lo + static_cast<int>(i - tail);
    std::set<int> folds;
    for (int f : _folded_chapters) {
        if (f < changed_lo)
            folds.insert(f);
        else if (f >= old_end)
            folds.insert(f + new_end - old_end);
        else if (f < new_end && is_chapter_header(inserted[static_cast<std::size_t>(f - lo)]))
            folds.insert(f);
    }
    _folded_chapters = std::move(folds);
}

void Editor::_undo_update_map(const UndoSnapshot& snap, int lo, int old_len, int new_len) {
    if (old_len <= MAP_PATCH_MAX_LINES && new_len <= MAP_PATCH_MAX_LINES && snap.before.pbl == snap.after->pbl)
        _update_map_lines(lo, lo + old_len, new_len);
    else
        _invalidate_map();
}

void Editor::do_undo() {
    if (_undo_stack.empty()) {
        _show_message(U"Nothing to undo.");
        return;
    }
    UndoSnapshot snap = _undo_stack.pop();
    if (!snap.after) {
        _show_message(U"Undo error (incomplete snapshot).");
        return;
    }
    _redo_stack.push(std::move(snap));
    _replay(_redo_stack.back(), false);
}

void Editor::do_redo() {
    if (_redo_stack.empty()) {
        _show_message(U"Nothing to redo.");
        return;
    }
    _undo_stack.push(_redo_stack.pop());
    _replay(_undo_stack.back(), true);
}

void Editor::_replay(const UndoSnapshot& record, bool forward) {
    const auto [lo, replaced, inserted] = _apply_snap(record, forward);
    _undo_update_map(record, lo, replaced, inserted);
    modified = true;
    _sync_cur_fmt();
    _show_message(forward ? count_message("Redo. (", _redo_stack.size()) : count_message("Undo. (", _undo_stack.size()));
}

}  // namespace quorbel
