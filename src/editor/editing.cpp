/*
 * Carries out the edits made at the cursor. Each command builds the new lines with their spans and
 * page breaks as a block, hands it to _replace_lines, then calls _set_cursor. _replace_lines
 * checks the size limit, records the old lines for undo and has _apply_change alter the document
 * and tell the folds, word count and screen map. The record stays open until _set_cursor writes
 * the final cursor into it, so the cursor must be set after the replacement, not before.
 */
#include "editor/editor.hpp"

#include "core/document_limit.hpp"
#include "document/spans.hpp"
#include "layout/chapters.hpp"

#include <algorithm>

namespace quorbel {

namespace {

constexpr char32_t FOLDED_REFUSAL[] = U"Chapter is folded \u2014 press ESC # to unfold before editing.";
constexpr char32_t PAGE_BREAK_ADDED[] = U"Page break added (ODT only)";

int length(const Line& line) { return static_cast<int>(line.size()); }

bool starts_list_item(const Line& line) { return line == U"-" || line.starts_with(U"- "); }

}  // namespace

// The OR of the formats of all spans that cover the column; a line outside the document gives 0.
int Editor::_fmt_at(int ly, int col) const {
    if (ly < 0 || ly >= static_cast<int>(fmt_lines().size())) return 0;
    int fmt = 0;
    for (const FormatSpan& s : fmt_lines()[ly].get())
        if (s.start <= col && col < s.end) fmt |= s.fmt;
    return fmt;
}

// Typing goes on in the format of the character left of the cursor, or at column 0 in that of the
// line's first character.
void Editor::_sync_cur_fmt() { cur_fmt_ = _fmt_at(cy_, std::max(0, cx_ - 1)); }

bool Editor::_replace_lines(int lo, int hi, LineBlock with) {
    LineReplacement one{lo, hi, std::move(with)};
    return _replace_lines(std::span(&one, 1));
}

// A change of the document, its record on the undo history, then the followers of the change.
bool Editor::_replace_lines(std::span<LineReplacement> steps) {
    if (steps.empty()) return true;
    // All steps are weighed before the first one is applied, so a refusal leaves no step half
    // made.
    if (grows_past_limit(doc_.length(), doc_.length_after(steps))) {
        _show_message(growth_refusal(U"Edit"));
        return false;
    }
    UndoSnapshot record;
    record.lo = steps.front().lo;
    // The old lines and cursor must be taken before the change, which overwrites them.
    record.before = {held(doc_.block(steps.front().lo, steps.front().hi)), cx_, cy_};
    const LineChange change = _apply_change(steps.front().lo, steps.front().hi, std::move(steps.front().with));
    // For the new lines only their count is recorded. The cursor is provisional: _set_cursor
    // replaces it while edit_open_ is set.
    record.after = {{{}, change.count}, cx_, cy_};
    for (std::size_t i = 1; i < steps.size(); ++i) {
        LineReplacement& step = steps[i];
        // Read at this step's turn and not up front, since its line numbers count the document as
        // the earlier steps left it.
        UndoStretch stretch{step.lo, held(doc_.block(step.lo, step.hi)), {}};
        stretch.after.count = _apply_change(step.lo, step.hi, std::move(step.with)).count;
        record.more.push_back(std::move(stretch));
    }
    undo_stack_.push(std::move(record));
    // What could be redone belongs to a state of the document that this edit has left.
    redo_stack_.clear();
    edit_open_ = true;
    modified_ = true;
    return true;
}

LineChange Editor::_apply_change(int lo, int hi, LineBlock with) {
    // A line replaced by one line goes to the followers with what changed in it, found once,
    // so that they redo only that stretch.
    const bool one_line = hi - lo == 1 && with.lines.size() == 1 && lo >= 0 && hi <= doc_.size();
    // The old line is kept before the replacement, as the comparison below needs both versions.
    const Line was = one_line ? lines()[static_cast<std::size_t>(lo)] : Line();
    const LineChange change = doc_.replace(lo, hi, std::move(with));
    const std::optional<LineEdit> edit =
        one_line ? std::optional(LineEdit::between(was, lines()[static_cast<std::size_t>(lo)])) : std::nullopt;
    // A fold stays on a line of the range only where a chapter header still stands.
    const bool refold = !folded_chapters_.empty();
    std::vector<int> kept;
    if (refold)
        for (auto f = folded_chapters_.lower_bound(change.lo); f != folded_chapters_.end() && *f < change.hi; ++f)
            if (*f < change.lo + change.count && is_chapter_header(lines()[static_cast<std::size_t>(*f)])) kept.push_back(*f);
    folded_chapters_.follow(change.lo, change.hi, change.count);
    folded_chapters_.insert(kept.begin(), kept.end());
    word_counts_.replaced(change.lo, change.hi, change.count, edit ? &*edit : nullptr);
    _update_map_lines(change.lo, change.hi, change.count, edit ? &*edit : nullptr);
    return change;
}

void Editor::_set_cursor(int y, int x) {
    // Needs a document of at least one line, or the upper bound would fall below the lower.
    cy_ = std::clamp(y, 0, static_cast<int>(lines().size()) - 1);
    cx_ = std::clamp(x, 0, length(lines()[static_cast<std::size_t>(cy_)]));
    // The cursor may not rest on a hidden line, so the fold over it is opened. A cursor on the
    // folded header itself leaves the fold closed.
    if (const std::optional<int> h = _folded_header_above(cy_)) {
        folded_chapters_.erase(*h);
        _update_map_lines(*h, *h + 1, 1);
    }
    // Only the first cursor set after an edit belongs to its record; later moves find edit_open_
    // false and leave the history alone.
    if (edit_open_ && !undo_stack_.empty()) {
        undo_stack_.back().after.cx = cx_;
        undo_stack_.back().after.cy = cy_;
    }
    edit_open_ = false;
}

std::optional<int> Editor::_folded_header_above(int ly) const {
    // lower_bound finds the first fold at or after ly, so the one before it lies strictly above.
    // With that fold at 10 and ly at 14, the loop tests 11 and 14, then 12 and 13, and stops.
    const auto fold = folded_chapters_.lower_bound(ly);
    if (fold == folded_chapters_.begin()) return std::nullopt;
    const int f = *std::prev(fold);
    // Line ly lies in f's body when no header stands in (f, ly]. Looked for from both ends at
    // once, the cost is the shorter of f's body and the way back to ly's own header, not the
    // distance from the fold.
    for (int down = f + 1, up = ly; down <= up; ++down, --up)
        if (is_chapter_header(lines()[static_cast<std::size_t>(down)]) || is_chapter_header(lines()[static_cast<std::size_t>(up)]))
            return std::nullopt;
    return f;
}

void Editor::insert_char(char32_t ch) {
    LineBlock b = doc_.block(cy_, cy_ + 1);
    b.lines[0] = lines()[cy_].replaced(static_cast<std::size_t>(cx_), 0, std::u32string_view(&ch, 1));
    b.spans[0] = _fmt_insert_char(cy_, cx_, cur_fmt_);
    // After a refusal the cursor stays, and the message that explains it must not be cleared.
    if (!_replace_lines(cy_, cy_ + 1, std::move(b))) return;
    _set_cursor(cy_, cx_ + 1);
    message_.clear();
}

LineBlock Editor::_split_line(int k, int col) const {
    const Line& old = lines()[k];
    auto [left, right] = _fmt_split_line(k, col);
    LineBlock b{{old.slice(0, static_cast<std::size_t>(col)), old.slice(static_cast<std::size_t>(col))},
                {std::move(left), std::move(right)},
                {}};
    // A page break stands before line k, so it stays with the left part, numbered 0 within the
    // block.
    if (pagebreak_lines().contains(k)) b.breaks.insert(0);
    return b;
}

// Line k + 1 must exist. A page break before k is kept; one before k + 1 vanishes with the line
// boundary.
LineBlock Editor::_join_with_next(int k) const {
    LineBlock b{{concat(lines()[k], lines()[k + 1])}, {_fmt_join_lines(k, length(lines()[k]))}, {}};
    if (pagebreak_lines().contains(k)) b.breaks.insert(0);
    return b;
}

void Editor::insert_newline() {
    const int k = cy_;
    LineBlock b = _split_line(k, cx_);
    int x = 0;
    // The part left of the cursor decides, so Enter at column 0 of a list item adds no marker.
    // Otherwise the new line gets its own marker, and its spans move by the marker's two columns.
    if (starts_list_item(b.lines[0])) {
        b.lines[1] = b.lines[1].replaced(0, 0, U"- ");
        b.spans[1] = shift_spans(b.spans[1], 2);
        x = 2;
    }
    if (!_replace_lines(k, k + 1, std::move(b))) return;
    _set_cursor(k + 1, x);
    message_.clear();
}

void Editor::insert_pagebreak() {
    const int k = cy_;
    if (cx_ == 0 && cy_ > 0) {
        LineBlock b = doc_.block(k, k + 1);
        b.breaks = {0};
        // On the last line an empty line is added for the cursor to go to.
        if (k == static_cast<int>(lines().size()) - 1) {
            b.lines.emplace_back();
            b.spans.emplace_back();
        }
        if (!_replace_lines(k, k + 1, std::move(b))) return;
    } else {
        LineBlock b = _split_line(k, cx_);
        b.breaks.insert(1);
        if (!_replace_lines(k, k + 1, std::move(b))) return;
    }
    _set_cursor(k + 1, 0);
    _show_message(PAGE_BREAK_ADDED);
}

void Editor::backspace() {
    if (cx_ > 0) {
        const Line& t = lines()[cy_];
        LineBlock b = doc_.block(cy_, cy_ + 1);
        int x = cx_ - 1;
        // On an item that holds nothing but its marker, one backspace takes both characters of the
        // marker.
        if (cx_ == 2 && t == U"- ") {
            b.lines[0] = Line();
            b.spans[0] = erase_spans(fmt_lines()[cy_], 0, 2);
            x = 0;
        } else {
            b.lines[0] = t.replaced(static_cast<std::size_t>(cx_ - 1), 1, {});
            b.spans[0] = _fmt_delete_char(cy_, cx_ - 1);
        }
        _replace_lines(cy_, cy_ + 1, std::move(b));
        _set_cursor(cy_, x);
        message_.clear();
    } else if (cy_ > 0) {
        const int k = cy_ - 1;
        // Measured before the join, after which line k also holds the text of the next one.
        const int x = length(lines()[k]);
        _replace_lines(k, k + 2, _join_with_next(k));
        _set_cursor(k, x);
        message_.clear();
    }
}

void Editor::delete_char() {
    if (cx_ < length(lines()[cy_])) {
        LineBlock b = doc_.block(cy_, cy_ + 1);
        b.lines[0] = lines()[cy_].replaced(static_cast<std::size_t>(cx_), 1, {});
        b.spans[0] = _fmt_delete_char(cy_, cx_);
        _replace_lines(cy_, cy_ + 1, std::move(b));
        // The cursor does not move, but this call completes the undo record.
        _set_cursor(cy_, cx_);
        message_.clear();
    } else if (cy_ < static_cast<int>(lines().size()) - 1) {
        // Joining would pull a folded header up into the current line, so it is refused.
        if (folded_chapters_.contains(cy_ + 1)) {
            _show_message(FOLDED_REFUSAL);
            return;
        }
        _replace_lines(cy_, cy_ + 2, _join_with_next(cy_));
        _set_cursor(cy_, cx_);
        message_.clear();
    }
}

void Editor::delete_line() {
    if (_cursor_on_folded_chapter()) {
        _show_message(FOLDED_REFUSAL);
        return;
    }
    const int k = cy_;
    // The only line is emptied instead, losing its page break.
    _replace_lines(k, k + 1, lines().size() == 1 ? LineBlock{{Line()}, {LineSpans()}, {}} : LineBlock{});
    // When the last line was deleted, k is past the end and the clamp puts the cursor on the new
    // last line.
    _set_cursor(k, 0);
    message_.clear();
}

}  // namespace quorbel
