#include "editor/editor.hpp"

#include <string>

namespace quorbel {

namespace {

std::u32string count_message(const char* what, std::size_t left) {
    std::u32string msg;
    for (const char* p = what; *p; ++p) msg.push_back(static_cast<char32_t>(*p));
    for (char c : std::to_string(left)) msg.push_back(static_cast<char32_t>(c));
    msg += U" left)";
    return msg;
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

void Editor::_replay(const UndoSnapshot& record, bool forward) {
    const UndoHalf& put = forward ? record.after : record.before;
    const UndoHalf& taken = forward ? record.before : record.after;
    const int lo = record.lo;
    _edit_open = false;
    _apply_change(lo, lo + static_cast<int>(taken.block.lines.size()), put.block);
    _set_cursor(put.cy, put.cx);
    modified = true;
    _sync_cur_fmt();
    _show_message(forward ? count_message("Redo. (", _redo_stack.size()) : count_message("Undo. (", _undo_stack.size()));
}

}  // namespace quorbel
