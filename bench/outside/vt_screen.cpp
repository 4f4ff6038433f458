/*
 * Keeps the characters a terminal would show, without colours or attributes. Bytes go through feed
 * into a state machine that lasts between calls, so a sequence or a UTF-8 character may be split
 * over two reads. Text ends in print, control bytes in control, and finished sequences in escape,
 * csi or string_end; these change the cursor, the scroll region and the grid cells_ points to,
 * main or alternate. Answers to a program's queries gather in replies_ until the owner takes and
 * sends them. A double-width character fills two cells, the second marked WIDE_TAIL, and edits
 * must not leave half of one behind.
 */
#include "outside/vt_screen.hpp"

#include "core/utf8.hpp"

#include <algorithm>
#include <cwchar>
#include <utility>

namespace quorbel::outside {

namespace {

// DEC special graphics, as curses draws lines when it does not send them as Unicode.
char32_t line_drawing(char32_t c) {
    // One entry for each code from 0x60 to 0x7E, in order; 'q' is 0x71, entry 17, the horizontal
    // line.
    static const char32_t table[] = {U'◆', U'▒', U'␉', U'␌', U'␍', U'␊', U'°', U'±', U'␤', U'␋', U'┘', U'┐',
                                     U'┌', U'└', U'┼', U'⎺', U'⎻', U'─', U'⎼', U'⎽', U'├', U'┤', U'┴', U'┬',
                                     U'│', U'≤', U'≥', U'π', U'≠', U'£', U'·'};
    return c >= 0x60 && c <= 0x7E ? table[c - 0x60] : c;
}

}  // namespace

// Both grids start blank. cells_ points at a member of this same object, so a plain memberwise
// copy would go on using the original's grid.
VtScreen::VtScreen(int rows, int cols)
    : rows_(rows),
      cols_(cols),
      main_(static_cast<std::size_t>(rows * cols), U' '),
      alternate_(main_),
      cells_(&main_),
      bottom_(rows - 1) {}

void VtScreen::feed(std::string_view bytes) {
    for (const char b : bytes) byte(static_cast<unsigned char>(b));
}

// Emptied as it is handed over, so that no reply is sent twice.
std::string VtScreen::take_replies() { return std::exchange(replies_, {}); }

// The tail of a wide character is left out, so the character appears once and the text can be
// shorter than the row has columns.
std::u32string VtScreen::row_text(int r) const {
    std::u32string out;
    for (int c = 0; c < cols_; ++c)
        if (cell(r, c) != WIDE_TAIL) out += cell(r, c);
    return out;
}

// Rows are joined with nothing between them, so text wrapped at the right edge is still found.
// Padding blanks stay in, and a match may also run from the end of one row into the next.
bool VtScreen::shows(std::u32string_view text) const {
    std::u32string all;
    for (int r = 0; r < rows_; ++r) all += row_text(r);
    return all.find(text) != std::u32string::npos;
}

std::string VtScreen::dump() const {
    std::string out;
    for (int r = 0; r < rows_; ++r) {
        std::u32string line = row_text(r);
        // On a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
        line.erase(line.find_last_not_of(U' ') + 1);
        out += utf8_encode(line) + "\n";
    }
    return out;
}

void VtScreen::byte(unsigned char b) {
    switch (state_) {
        case State::ground:
            if (b >= 0x80) {
                // A continuation byte adds six bits. For C3 A9 the first byte leaves 3 with one
                // byte to come, then 3 << 6 | 0x29 makes 0xE9, "é".
                if (utf8_left_ > 0 && (b & 0xC0) == 0x80) {
                    utf8_ = (utf8_ << 6) | (b & 0x3F);
                    if (--utf8_left_ == 0) print(utf8_);
                    return;
                }
                // A new lead byte came before the last character was complete: the unfinished one
                // shows as one replacement character, and this byte is then judged afresh.
                if (utf8_left_ > 0) print(U'\uFFFD');
                utf8_left_ = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
                // The shift drops the length bits of the lead byte: with one byte to follow the
                // mask is 0x1F, with two 0x0F, with three 0x07.
                utf8_ = b & (0x3F >> utf8_left_);
                if (utf8_left_ == 0) print(U'\uFFFD');
                return;
            }
            // An ASCII byte also cuts an unfinished character short, and is then handled as itself
            // below.
            if (utf8_left_ > 0) {
                utf8_left_ = 0;
                print(U'\uFFFD');
            }
            if (b < 0x20 || b == 0x7F)
                control(b);
            else
                print(cur_.graphics ? line_drawing(b) : b);
            return;
        case State::escape:
            escape(b);
            return;
        case State::charset:
            // '0' selects line drawing, and any other letter goes back to plain text. The choice
            // is part of the cursor, so saving and restoring the cursor carries it along.
            cur_.graphics = b == '0';
            state_ = State::ground;
            return;
        case State::skip_one:
            // The byte is swallowed because it belongs to the sequence; in the ground state it
            // would be printed.
            state_ = State::ground;
            return;
        case State::csi:
            // An escape abandons the unfinished sequence and begins a new one, while other control
            // bytes act at once and the sequence goes on after them.
            if (b == 0x1B) {
                state_ = State::escape;
            } else if (b < 0x20) {
                control(b);
            } else if (b >= 0x40 && b <= 0x7E) {
                state_ = State::ground;
                csi(b);
            } else if (b >= 0x20 && b <= 0x2F) {
                intermediate_ = static_cast<char>(b);
            } else if (params_.empty() && (b == '?' || b == '>' || b == '<' || b == '=')) {
                private_ = static_cast<char>(b);
            } else {
                params_ += static_cast<char>(b);
            }
            return;
        case State::string:
            if (b == 0x07) {
                state_ = State::ground;
                string_end("\x07");
            } else if (b == 0x1B) {
                // The escape is not yet the end: the next byte tells whether it closes the string.
                state_ = State::string_escape;
            } else if (string_.size() < 64) {
                string_ += static_cast<char>(b);
            }
            return;
        case State::string_escape:
            // ESC \ ends the string; an ESC that starts anything else ends it too.
            state_ = State::ground;
            string_end("\x1b\\");
            // The byte after the escape starts a sequence of its own, so ESC [ here goes straight
            // on into csi.
            if (b != '\\') escape(b);
            return;
    }
}

void VtScreen::control(unsigned char b) {
    switch (b) {
        case '\r':
            cur_.col = 0;
            cur_.wrap_pending = false;
            break;
        case '\n': case '\v': case '\f':
            // The column stays, since a return to the left edge comes as its own byte.
            index();
            break;
        case '\b':
            if (cur_.col > 0) --cur_.col;
            cur_.wrap_pending = false;
            break;
        case '\t':
            // Stops lie at every eighth column: from column 3 to 8, from 8 to 16, and no further
            // than the last column.
            cur_.col = std::min(cols_ - 1, (cur_.col / 8 + 1) * 8);
            cur_.wrap_pending = false;
            break;
        case 0x1B:
            state_ = State::escape;
            break;
        default:
            break;  // bell, shifts and the rest show nothing
    }
}

void VtScreen::print(char32_t c) {
    // wcwidth answers by the locale of this process. Without a UTF-8 locale set, non-ASCII
    // characters can come back as unprintable and be dropped.
    const int width = ::wcwidth(static_cast<wchar_t>(c));
    if (width <= 0) return;  // combining marks and unprintable characters take no cell
    // The wrap is put off until a character needs it: with 100 columns, one printed in column 99
    // leaves the cursor there, and the next goes to column 0 of the row below. So a full bottom
    // row does not scroll by itself. A wide character with one column left wraps early and leaves
    // that column blank; with autowrap off it is moved back to fit.
    if (cur_.wrap_pending || (width == 2 && cur_.col == cols_ - 1)) {
        if (autowrap_) {
            if (!cur_.wrap_pending) blank(cur_.row, cur_.col, cols_);
            cur_.col = 0;
            index();
        } else if (width == 2) {
            cur_.col = cols_ - 2;
        }
        cur_.wrap_pending = false;
    }
    // The cells about to be written may hold half of an older wide character, whose other half has
    // to go as well.
    unsplit(cur_.row, cur_.col, cur_.col + width);
    cell(cur_.row, cur_.col) = c;
    if (width == 2) cell(cur_.row, cur_.col + 1) = WIDE_TAIL;
    last_printed_ = c;
    cur_.col += width;
    if (cur_.col >= cols_) {
        cur_.col = cols_ - 1;
        cur_.wrap_pending = true;
    }
}

void VtScreen::escape(unsigned char b) {
    // Set first, so that only the cases with more bytes to come need to choose another state.
    state_ = State::ground;
    switch (b) {
        case '[':
            state_ = State::csi;
            params_.clear();
            private_ = intermediate_ = 0;
            break;
        case ']': case 'P': case '_': case '^': case 'X':
            state_ = State::string;
            // The introducer is kept as the first character, so string_end can tell a "]" string
            // from the other kinds.
            string_ = static_cast<char>(b);
            break;
        case '(':
            state_ = State::charset;
            break;
        case ')': case '*': case '+': case '-': case '.': case '/': case '#': case '%': case ' ':
            state_ = State::skip_one;
            break;
        case '7':
            // There is a single saved cursor, shared with CSI s and u and with the switch to the
            // alternate screen.
            saved_ = cur_;
            break;
        case '8':
            cur_ = saved_;
            break;
        case 'D':
            index();
            break;
        case 'E':
            cur_.col = 0;
            index();
            break;
        case 'M':
            reverse_index();
            break;
        case 'c':
            std::fill(cells_->begin(), cells_->end(), U' ');
            cur_ = saved_ = {};
            top_ = 0;
            bottom_ = rows_ - 1;
            autowrap_ = true;
            break;
        default:
            break;  // keypad modes, tab stops and the like change nothing shown
    }
}

int VtScreen::param(std::size_t i, int fallback) const {
    // A parameter that is absent or 0 takes the fallback, so CSI A and CSI 0 A both move up one
    // row.
    return i < args_.size() && args_[i] > 0 ? args_[i] : fallback;
}

void VtScreen::csi(unsigned char final) {
    args_.clear();
    // -1 marks a parameter that was left empty: ";7" gives -1 and 7, which for H means row 1,
    // column 7.
    int value = -1;
    for (const char ch : params_) {
        if (ch >= '0' && ch <= '9') {
            value = std::max(value, 0) * 10 + (ch - '0');
            // The cap keeps a long run of digits from overflowing, here and in the sums with the
            // cursor position later.
            value = std::min(value, 1 << 20);
        } else {
            args_.push_back(value);
            value = -1;
        }
    }
    args_.push_back(value);

    if (private_ == '?' && intermediate_ == '$' && final == 'p') {
        // Which modes are set: the ones this screen keeps, and any other as reset.
        const int mode = param(0, 0);
        const bool set = (mode == 7 && autowrap_) || ((mode == 1049 || mode == 1047 || mode == 47) && cells_ == &alternate_);
        replies_ += "\x1b[?" + std::to_string(mode) + (set ? ";1$y" : ";2$y");
        return;
    }
    if (private_ == '?') {
        if (final != 'h' && final != 'l') return;
        // One sequence may list several modes, each applied in turn.
        for (const int mode : args_) {
            if (mode == 7) autowrap_ = final == 'h';
            if (mode == 1049 || mode == 1047 || mode == 47) alternate_screen(final == 'h');
        }
        return;
    }
    if (private_ == '>' && final == 'c' && intermediate_ == 0 && param(0, 0) == 0) replies_ += "\x1b[>0;95;0c";
    if (private_ != 0 || intermediate_ != 0) return;  // queries and settings that show nothing

    const int n = param(0, 1);
    // Vertical moves stop at the margin when the cursor is on the inner side of it, and otherwise
    // at the edge of the screen.
    const int region_top = cur_.row >= top_ ? top_ : 0;
    const int region_bottom = cur_.row <= bottom_ ? bottom_ : rows_ - 1;
    switch (final) {
        case 'A':
            move_to(std::max(region_top, cur_.row - n), cur_.col);
            break;
        case 'B': case 'e':
            move_to(std::min(region_bottom, cur_.row + n), cur_.col);
            break;
        case 'C': case 'a':
            move_to(cur_.row, cur_.col + n);
            break;
        case 'D':
            move_to(cur_.row, cur_.col - n);
            break;
        case 'E':
            move_to(std::min(region_bottom, cur_.row + n), 0);
            break;
        case 'F':
            move_to(std::max(region_top, cur_.row - n), 0);
            break;
        case 'G': case '`':
            move_to(cur_.row, n - 1);
            break;
        case 'H': case 'f':
            move_to(n - 1, param(1, 1) - 1);
            break;
        case 'd':
            move_to(n - 1, cur_.col);
            break;
        case 'J': {
            const int mode = param(0, 0);
            if (mode == 0) {
                blank(cur_.row, cur_.col, cols_);
                for (int r = cur_.row + 1; r < rows_; ++r) blank(r, 0, cols_);
            } else if (mode == 1) {
                for (int r = 0; r < cur_.row; ++r) blank(r, 0, cols_);
                blank(cur_.row, 0, cur_.col + 1);
            } else {
                for (int r = 0; r < rows_; ++r) blank(r, 0, cols_);
            }
            break;
        }
        case 'K': {
            const int mode = param(0, 0);
            // Mode 0 clears from the cursor to the end, mode 1 from the start through the cursor,
            // and others the whole row. The cursor does not move.
            blank(cur_.row, mode == 0 ? cur_.col : 0, mode == 1 ? cur_.col + 1 : cols_);
            break;
        }
        case 'L': case 'M':
            // Inserting and deleting rows is a scroll of the part from the cursor to the bottom
            // margin, down for L and up for M. Outside the region it does nothing.
            if (cur_.row >= top_ && cur_.row <= bottom_) {
                scroll(cur_.row, bottom_, final == 'L' ? -n : n);
                cur_.col = 0;
                cur_.wrap_pending = false;
            }
            break;
        case 'S':
            scroll(top_, bottom_, n);
            break;
        case 'T':
            // With several parameters the same letter is a mouse request in xterm, not a scroll.
            if (args_.size() <= 1) scroll(top_, bottom_, -n);
            break;
        case '@': case 'P': {
            // Only the rest of the row moves. With "abcdef" in six columns and the cursor on "c",
            // CSI 2 @ gives "ab  cd" and CSI 2 P gives "abef" and two blanks.
            const int from = cur_.col, count = std::min(n, cols_ - from);
            unsplit(cur_.row, from, from + 1);
            const auto row = cells_->begin() + cur_.row * cols_;
            if (final == '@') {
                unsplit(cur_.row, cols_ - count, cols_);
                // Moving right over itself has to start from the far end, or cells would be
                // overwritten before they were copied.
                std::copy_backward(row + from, row + cols_ - count, row + cols_);
                std::fill(row + from, row + from + count, U' ');
            } else {
                unsplit(cur_.row, from + count, from + count);
                std::copy(row + from + count, row + cols_, row + from);
                std::fill(row + cols_ - count, row + cols_, U' ');
            }
            cur_.wrap_pending = false;
            break;
        }
        case 'X':
            blank(cur_.row, cur_.col, std::min(cols_, cur_.col + n));
            break;
        case 'b':
            // Limited to one screenful of cells, so a huge count cannot hold up the reader.
            for (int i = 0; i < std::min(n, rows_ * cols_); ++i) print(last_printed_);
            break;
        case 'r': {
            const int t = param(0, 1) - 1, b = param(1, rows_) - 1;
            // Parameters count from 1, so "5;20" sets rows 4 to 19. A region of fewer than two
            // rows or one past the screen is ignored, and the old margins stay.
            if (t < b && b < rows_) {
                top_ = t;
                bottom_ = b;
                move_to(0, 0);
            }
            break;
        }
        case 's':
            saved_ = cur_;
            break;
        case 'u':
            cur_ = saved_;
            break;
        case 'n':
            if (param(0, 0) == 6) replies_ += "\x1b[" + std::to_string(cur_.row + 1) + ";" + std::to_string(cur_.col + 1) + "R";
            break;
        case 'c':
            if (param(0, 0) == 0) replies_ += "\x1b[?1;2c";
            break;
        default:
            break;  // attributes, window operations and the like show no characters
    }
}

void VtScreen::string_end(std::string_view terminator) {
    // The colours asked for: light text on a dark ground.
    if (string_ == "]10;?") replies_ += "\x1b]10;rgb:e5e5/e5e5/e5e5" + std::string(terminator);
    if (string_ == "]11;?") replies_ += "\x1b]11;rgb:0000/0000/0000" + std::string(terminator);
}

void VtScreen::index() {
    cur_.wrap_pending = false;
    // Only the bottom margin scrolls. A cursor below the region moves down to the last row and
    // then stays there.
    if (cur_.row == bottom_)
        scroll(top_, bottom_, 1);
    else if (cur_.row < rows_ - 1)
        ++cur_.row;
}

void VtScreen::reverse_index() {
    cur_.wrap_pending = false;
    if (cur_.row == top_)
        scroll(top_, bottom_, -1);
    else if (cur_.row > 0)
        --cur_.row;
}

void VtScreen::scroll(int top, int bottom, int n) {
    const int height = bottom - top + 1;
    // Past the height of the region there is nothing left to keep: at n equal to height the copy
    // is empty and every row is filled with blanks.
    n = std::clamp(n, -height, height);
    const auto at = [&](int r) { return cells_->begin() + r * cols_; };
    if (n > 0) {
        std::copy(at(top + n), at(bottom + 1), at(top));
        std::fill(at(bottom + 1 - n), at(bottom + 1), U' ');
    } else if (n < 0) {
        // Positive n moves rows up, negative n down. Going down needs the copy from the end, as
        // source and target overlap.
        std::copy_backward(at(top), at(bottom + 1 + n), at(bottom + 1));
        std::fill(at(top), at(top - n), U' ');
    }
}

void VtScreen::blank(int r, int from, int to) {
    if (from >= to) return;
    unsplit(r, from, to);
    std::fill(cells_->begin() + r * cols_ + from, cells_->begin() + r * cols_ + to, U' ');
}

void VtScreen::unsplit(int r, int from, int to) {
    // The range is half-open. With a wide character in columns 4 and 5, writing from 5 on blanks
    // column 4, and writing up to but not including 5 blanks column 5.
    if (from > 0 && from < cols_ && cell(r, from) == WIDE_TAIL) cell(r, from - 1) = U' ';
    if (to > 0 && to < cols_ && cell(r, to) == WIDE_TAIL) cell(r, to) = U' ';
}

void VtScreen::move_to(int r, int c) {
    // Out-of-range targets land on the nearest edge, so a jump to 999;999 reaches the last cell.
    cur_.row = std::clamp(r, 0, rows_ - 1);
    cur_.col = std::clamp(c, 0, cols_ - 1);
    cur_.wrap_pending = false;
}

void VtScreen::alternate_screen(bool on) {
    // Asking for the screen already in use changes nothing; a second switch on would otherwise
    // overwrite the cursor saved for the main screen and clear what is shown.
    if (on == (cells_ == &alternate_)) return;
    if (on) {
        saved_ = cur_;
        cells_ = &alternate_;
        std::fill(alternate_.begin(), alternate_.end(), U' ');
    } else {
        cells_ = &main_;
        cur_ = saved_;
    }
}

}  // namespace quorbel::outside
