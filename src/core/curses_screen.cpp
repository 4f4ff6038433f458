// Our key constants must equal curses' own; they are captured before <curses.h> defines its
// macros of the same names, then compared.
#include "core/key_codes.hpp"

namespace ours {
constexpr int down = quorbel::KEY_DOWN, up = quorbel::KEY_UP, left = quorbel::KEY_LEFT, right = quorbel::KEY_RIGHT,
              home = quorbel::KEY_HOME, backspace = quorbel::KEY_BACKSPACE, dc = quorbel::KEY_DC,
              npage = quorbel::KEY_NPAGE, ppage = quorbel::KEY_PPAGE, enter = quorbel::KEY_ENTER,
              end = quorbel::KEY_END, resize = quorbel::KEY_RESIZE;
}  // namespace ours

#include "core/curses_screen.hpp"
#include "core/cells.hpp"
#include "core/termination.hpp"

#include <cerrno>
#include <cstdio>
#include <string>

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

static_assert(ours::down == KEY_DOWN && ours::up == KEY_UP && ours::left == KEY_LEFT && ours::right == KEY_RIGHT);
static_assert(ours::home == KEY_HOME && ours::end == KEY_END && ours::npage == KEY_NPAGE && ours::ppage == KEY_PPAGE);
static_assert(ours::dc == KEY_DC && ours::backspace == KEY_BACKSPACE && ours::enter == KEY_ENTER);
static_assert(ours::resize == KEY_RESIZE);
static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide-character curses calls take code points as they are");

namespace quorbel {
namespace {

SCREEN* g_screen = nullptr;

attr_t curses_attrs(Attr a) {
    attr_t out = A_NORMAL;
    if (a & ATTR_BOLD) out |= A_BOLD;
    if (a & ATTR_ITALIC) out |= A_ITALIC;
    if (a & ATTR_REVERSE) out |= A_REVERSE;
    if (a & ATTR_DIM) out |= A_DIM;
    if (a & ATTR_UNDERLINE) out |= A_UNDERLINE;
    return out;
}

}  // namespace

CursesScreen::CursesScreen() {
    g_screen = newterm(nullptr, stdout, stdin);
    if (g_screen == nullptr) throw ScreenInitError("cannot initialise the terminal (is TERM set to a known type?)");
    set_term(g_screen);
    noecho();
    cbreak();
    keypad(stdscr, TRUE);
    // Every refresh is drawn whole; curses must not stop half-way to look for typed keys.
    typeahead(-1);
    settle_output();
    if (::has_colors() && start_color() == OK) {
        use_default_colors();
        colors_ = true;
    }
}

// Until the screen has once been left and taken up again, curses sends each cursor move of a
// refresh on its own, a write a row. Leaving it and taking it up again with the output sent
// nowhere puts it in its running state, where a refresh leaves in one write. The terminal modes
// stay as they are, as setting any on the null device fails; this comes before the colours, whose
// taking up would reset the terminal's palette; and the first frame still clears the screen.
void CursesScreen::settle_output() {
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0 && ::dup2(null, STDOUT_FILENO) >= 0) {
        endwin();
        doupdate();
        ::dup2(saved, STDOUT_FILENO);
        clearok(curscr, TRUE);
    }
    if (saved >= 0) ::close(saved);
    if (null >= 0) ::close(null);
}

CursesScreen::~CursesScreen() {
    keypad(stdscr, FALSE);
    echo();
    nocbreak();
    endwin();
    delscreen(g_screen);
    g_screen = nullptr;
}

int CursesScreen::rows() const { return getmaxy(stdscr); }
int CursesScreen::cols() const { return getmaxx(stdscr); }

void CursesScreen::erase() { werase(stdscr); }
void CursesScreen::clear() { wclear(stdscr); }

void CursesScreen::put(int y, int x, std::u32string_view text, Attr attr) {
    const int width = cols();
    if (y < 0 || y >= rows() || x >= width) return;
    std::size_t skip = 0;
    if (x < 0) {
        skip = static_cast<std::size_t>(-x);
        if (skip >= text.size()) return;
        x = 0;
    }
    text.remove_prefix(skip);
    // Curses would wrap a longer text onto the next row.
    text = cut_text(text, width - x);
    const attr_t attrs = curses_attrs(attr);
    const short pair = colors_ ? static_cast<short>(pair_of(attr)) : 0;
    wmove(stdscr, y, x);
    // A character goes to curses with the combining marks that follow it, as one cell: a mark
    // added on its own is filed under a wide character's second half, and a later frame without
    // the mark then repaints from that half, over the character. Marks with no character before
    // them here join the cell before, as curses does with them.
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t cell[CCHARW_MAX + 1] = {};
        int n = 0;
        const bool spacing = cell_width(text[i]) > 0;
        cell[n++] = static_cast<wchar_t>(drawn_char(text[i++]));
        while (spacing && i < text.size() && cell_width(text[i]) == 0) {
            if (n < CCHARW_MAX) cell[n++] = static_cast<wchar_t>(text[i]);
            ++i;
        }
        cchar_t c;
        setcchar(&c, cell, attrs, pair, nullptr);
        // Filling the bottom-right cell reports an error although the character is shown.
        wadd_wch(stdscr, &c);
    }
}

void CursesScreen::clear_to_eol(int y, int x) {
    if (y < 0 || y >= rows() || x >= cols()) return;
    wmove(stdscr, y, x < 0 ? 0 : x);
    wclrtoeol(stdscr);
}

void CursesScreen::move_cursor(int y, int x) { wmove(stdscr, y, x); }
void CursesScreen::set_cursor_visible(int visibility) { curs_set(visibility); }
void CursesScreen::refresh() { wrefresh(stdscr); }

void CursesScreen::init_pair(int pair, int fg, int bg) {
    if (colors_) ::init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
}

// Bytes are read from the terminal directly rather than through curses, which cannot tell a
// time-out from end of input. One read takes all that has arrived, so a burst of input costs a
// few system calls rather than two a byte.
int CursesScreen::read_byte(int timeout_ms) {
    if (pending_termination_signal() != 0) return INPUT_LOST;
    if (input_next_ < input_end_) return input_[input_next_++];
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&pfd, 1, timeout_ms < 0 ? -1 : timeout_ms);
    if (pending_termination_signal() != 0) return INPUT_LOST;
    if (ready < 0) return errno == EINTR ? NO_KEY : INPUT_LOST;
    if (ready == 0) return NO_KEY;
    const ssize_t n = ::read(STDIN_FILENO, input_.data(), input_.size());
    if (n > 0) {
        input_next_ = 1;
        input_end_ = static_cast<std::size_t>(n);
        return input_[0];
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return pending_termination_signal() != 0 ? INPUT_LOST : NO_KEY;
    return INPUT_LOST;
}

bool CursesScreen::input_waiting() {
    if (input_next_ < input_end_) return true;
    // End of input and errors count as waiting: the read that follows reports them.
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    return poll(&pfd, 1, 0) > 0;
}

void CursesScreen::set_raw_mode(bool raw) {
    if (raw) {
        keypad(stdscr, FALSE);
        ::raw();
        nonl();
    } else {
        noraw();
        cbreak();
        nl();
    }
}

void CursesScreen::resize(int rows, int cols) { resizeterm(rows, cols); }

void CursesScreen::query_size(int& rows, int& cols) {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows = ws.ws_row;
        cols = ws.ws_col;
        return;
    }
    rows = getmaxy(stdscr);
    cols = getmaxx(stdscr);
}

}  // namespace quorbel
