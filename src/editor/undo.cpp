#include "core/text.hpp"
#include "editor/editor.hpp"

#include <string>

namespace quorbel {

namespace {

std::u32string count_message(std::u32string_view what, std::size_t left) {
    return std::u32string(what) + number_text(static_cast<long long>(left)) + U" left)";
}

}  // namespace

void Editor::do_undo() {
    if (undo_stack_.empty()) {
        _show_message(U"Nothing to undo.");
        return;
    }
    redo_stack_.push(undo_stack_.pop());
    _replay(redo_stack_.back(), false);
}

void Editor::do_redo() {
    if (redo_stack_.empty()) {
        _show_message(U"Nothing to redo.");
        return;
    }
    undo_stack_.push(redo_stack_.pop());
    _replay(undo_stack_.back(), true);
}

void Editor::_replay(UndoSnapshot& record, bool forward) {
    UndoHalf& put = forward ? record.after : record.before;
    UndoHalf& taken = forward ? record.before : record.after;
    const int lo = record.lo;
    edit_open_ = false;
    // The lines going out are the document's own: the record takes them, and lets go of the
    // ones it puts in, which the document now holds.
    const auto apply = [this](int at, UndoLines& out, UndoLines& in) {
        static_cast<LineBlock&>(out) = doc_.block(at, at + out.count);
        _apply_change(at, at + out.count, std::move(static_cast<LineBlock&>(in)));
        static_cast<LineBlock&>(in) = {};
    };
    // Later ranges were numbered after the earlier ones: undo takes them back last first.
    if (forward) {
        apply(lo, taken.block, put.block);
        for (UndoStretch& s : record.more) apply(s.lo, s.before, s.after);
    } else {
        for (auto s = record.more.rbegin(); s != record.more.rend(); ++s) apply(s->lo, s->after, s->before);
        apply(lo, taken.block, put.block);
    }
    _set_cursor(put.cy, put.cx);
    modified_ = true;
    _sync_cur_fmt();
    _show_message(forward ? count_message(U"Redo. (", redo_stack_.size()) : count_message(U"Undo. (", undo_stack_.size()));
}

}  // namespace quorbel
