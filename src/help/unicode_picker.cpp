/*
 * Shows a full-screen table of Unicode characters that is narrowed by typing and scrolled with the
 * keyboard. Editor::do_unicode_picker() alternates draw() and handle_key() until the latter
 * returns false. Drawing filters the table afresh, corrects the scroll offset and stores the row
 * counts, and key handling relies on those counts to limit scrolling, so a draw has to come first.
 * Nothing is inserted into the document from here; the title bar carries a hint on typing a hex
 * code in the terminal.
 */
#include "help/unicode_picker.hpp"

#include "core/color_pairs.hpp"
#include "core/text.hpp"
#include "editor/editor.hpp"
#include "core/key_codes.hpp"
#include "ui/screen_text.hpp"

#include <algorithm>
#include <set>

namespace quorbel {

namespace {

// Only a filtered list speaks of matches, and only a count of 1 takes the singular; 0 gives
// "matches".
std::u32string count_text(std::size_t n, bool filtered) {
    const std::u32string digits = number_text(static_cast<long long>(n));
    if (!filtered) return digits + U" characters";
    return digits + (n == 1 ? U" match" : U" matches");
}

std::u32string_view scroll_hint(bool up, bool down) {
    if (up && down) return U"  ↑↓ PgUp PgDn";
    if (up) return U"  ↑ PgUp";
    if (down) return U"  ↓ PgDn";
    return U"";
}

}  // namespace

// Returns pointers into the static table, in table order, so nothing is copied and the caller must
// not delete them. The filter is compared in lower case with both name and hex code, anywhere
// inside them: "20" would find the code 2014 as well as 0020.
std::vector<const UnicodeTableEntry*> unicode_rows_shown(std::u32string_view filter) {
    const std::u32string q = lower_case(filter);
    std::vector<const UnicodeTableEntry*> shown;
    std::set<std::u32string_view> codes;
    for (const UnicodeTableEntry& row : Editor::UNICODE_TABLE_) {
        const bool match =
            q.empty() || lower_case(row.name).find(q) != std::u32string::npos || lower_case(row.hex).find(q) != std::u32string::npos;
        // The match is tested before the code is recorded. Otherwise a row that does not match
        // would claim its code and hide a later row with the same code whose name does match.
        if (match && codes.insert(row.hex).second) shown.push_back(&row);
    }
    return shown;
}

// A kind not listed, including the "none" that stands for an undetected terminal, gets the general
// instruction.
std::u32string_view unicode_table_hint(std::string_view terminal_kind) {
    if (terminal_kind == "kitty") return U"Kitty opens its own picker with Ctrl+Shift+U";
    if (terminal_kind == "foot") return U"foot: press Ctrl+Shift+U, type the hex code, then Enter";
    if (terminal_kind == "xterm") return U"GTK: press Ctrl+Shift+U, type the hex code, then Enter";
    return U"press Ctrl+Shift+U, type the hex code, then Enter";
}

void UnicodeTableView::draw() {
    const int h = screen_.rows();
    const int w = screen_.cols();
    const auto shown = unicode_rows_shown(filter_);
    const int n = static_cast<int>(shown.size());
    // With 24 rows, 20 are left for the table: screen rows 2 to 21. Row 22 stays blank and row 23
    // holds the footer. The minimum of 1 keeps paging able to move on a tiny screen.
    const int vis = std::max(1, h - 4);
    // The window may have grown or the list shrunk since the last draw. With 30 rows, 20 visible
    // and an offset of 15, the offset drops to 10, so the last page stays full.
    offset_ = std::max(0, std::min(offset_, std::max(0, n - vis)));
    // Kept for handle_key(), which does not filter or measure the screen itself.
    shown_ = n;
    visible_ = vis;

    screen_.erase();
    put_on_screen(screen_, 0, 0, fit_text(U" Unicode character table  —  " + hint_, w), attr_pair(PAIR_BAR));
    put_on_screen(screen_, 1, 0, fit_text(U" Filter: " + filter_ + U"_", w), attr_pair(PAIR_INPUT));
    if (n == 0) put_on_screen(screen_, 2, 2, cut_text(U"(no matches)", w - 2), ATTR_NORMAL);
    for (int i = 0; i < vis && offset_ + i < n; ++i) {
        const UnicodeTableEntry& row = *shown[static_cast<std::size_t>(offset_ + i)];
        // White space would be invisible in the list, so a middle dot stands in for it.
        std::u32string character = is_white_space(row.character[0]) ? U"·" : std::u32string(row.character);
        // A character of no width (the zero-width space) still fills its column's cell.
        if (cells_of(character) == 0) character += U' ';
        std::u32string text = U"  " + character + U"  ";
        text.append(row.hex).append(U"  ").append(row.name);
        put_on_screen(screen_, i + 2, 0, cut_text(text, w), ATTR_NORMAL);
    }
    std::u32string footer = U" Type to filter  ESC/Enter close";
    footer.append(scroll_hint(offset_ > 0, offset_ + vis < n));
    footer.append(U"   ").append(count_text(shown.size(), !filter_.empty()));
    put_on_screen(screen_, h - 1, 0, fit_text(footer, w), attr_pair(PAIR_INPUT));

    screen_.set_cursor_visible(1);
    // The label " Filter: " takes 9 cells and the filter holds only printable ASCII, one cell
    // each. After three letters the cursor is at column 12, on the underscore, or at the right
    // edge if the line is too long.
    const int cursor_x = std::min(9 + static_cast<int>(filter_.size()), w - 1);
    if (on_screen(screen_, 1, cursor_x)) screen_.move_cursor(1, cursor_x);
    screen_.refresh();
}

// Returns false when the table should close. Unknown keys return true and merely cause another
// draw.
bool UnicodeTableView::handle_key(int key) {
    // The largest offset that still fills the page: 30 rows with 20 visible give 10, and a list
    // that fits gives 0.
    const int last_top = std::max(0, shown_ - visible_);
    switch (key) {
        case 27:
        case 10:
        case 13: return false;
        // Nothing to do, since the next draw() reads the new size.
        case KEY_RESIZE: break;
        // Terminals differ in the code they send for Backspace, so three are accepted. Changing
        // the filter changes the list, hence the return to the top.
        case KEY_BACKSPACE:
        case 127:
        case 8:
            if (!filter_.empty()) filter_.pop_back();
            offset_ = 0;
            break;
        case KEY_UP: offset_ = std::max(0, offset_ - 1); break;
        case KEY_DOWN: offset_ = std::min(last_top, offset_ + 1); break;
        case KEY_PPAGE: offset_ = std::max(0, offset_ - visible_); break;
        case KEY_NPAGE: offset_ = std::min(last_top, offset_ + visible_); break;
        case KEY_HOME: offset_ = 0; break;
        case KEY_END: offset_ = last_top; break;
        default:
            // Letters always go to the filter, so none of them can serve as a command here.
            if (key >= 32 && key <= 126) {
                filter_.push_back(static_cast<char32_t>(key));
                offset_ = 0;
            }
    }
    return true;
}

}  // namespace quorbel
