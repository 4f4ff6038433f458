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
    if (_undo_stack.empty()) {
        _show_message(U"Nothing to undo.");
        return;
    }
    _redo_stack.push(_undo_stack.pop());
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

void Editor::_replay(UndoSnapshot& record, bool forward) {
    UndoHalf& put = forward ? record.after : record.before;
    UndoHalf& taken = forward ? record.before : record.after;
    const int lo = record.lo;
    _edit_open = false;
    // The lines going out are the document's own: the record takes them, and lets go of the
    // ones it puts in, which the document now holds.
    const auto apply = [this](int at, UndoLines& out, UndoLines& in) {
        static_cast<LineBlock&>(out) = _doc.block(at, at + out.count);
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
    _show_message(forward ? count_message(U"Redo. (", _redo_stack.size()) : count_message(U"Undo. (", _undo_stack.size()));
}

}  // namespace quorbel
