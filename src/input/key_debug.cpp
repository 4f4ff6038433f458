#include "input/key_debug.hpp"

#include "core/utf8.hpp"
#include "core/key_codes.hpp"

#include <cstdio>

namespace quorbel {
namespace {

// The rest of an ESC sequence is what arrives without a pause of this length.
constexpr int SEQUENCE_PAUSE_MS = 100;

void put_line(Screen& screen, int y, std::string_view text) {
    screen.put(y, 0, utf8_decode(text), ATTR_NORMAL);
}

}  // namespace

std::string key_debug_line(const std::vector<int>& bytes) {
    std::string hex, dec, str;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned>(bytes[i]));
        if (i > 0) {
            hex += ' ';
            dec += ' ';
        }
        hex += buf;
        dec += std::to_string(bytes[i]);
        str += (bytes[i] >= 32 && bytes[i] <= 126) ? static_cast<char>(bytes[i]) : '.';
    }
    return "hex=[" + hex + "]  dec=[" + dec + "]  str=[" + str + "]";
}

// The terminal stays in raw mode throughout, so Ctrl+C, Ctrl+Z and Ctrl+\ are shown as the
// bytes they are even while the rest of a sequence is being collected.
void key_debug(Screen& stdscr) {
    stdscr.set_raw_mode(true);
    stdscr.clear();
    put_line(stdscr, 0, "Key debug mode — press keys to see their byte sequences.");
    put_line(stdscr, 1, "Press Ctrl+C or Ctrl+D to quit.");
    put_line(stdscr, 2, std::string(60, '-'));
    stdscr.refresh();
    int out_row = 3;

    for (;;) {
        const int first = stdscr.read_byte(-1);
        if (first == INPUT_LOST) throw InputLost{};
        if (first == NO_KEY) continue;  // a wait cut short by a signal
        if (first == 3 || first == 4) return;
        std::vector<int> bytes{first};
        if (first == KEY_ESC) {
            for (;;) {
                const int b = stdscr.read_byte(SEQUENCE_PAUSE_MS);
                if (b == INPUT_LOST) throw InputLost{};
                if (b == NO_KEY) break;
                bytes.push_back(b);
            }
        }

        int rows = 0, cols = 0;
        stdscr.query_size(rows, cols);
        if (rows != stdscr.rows() || cols != stdscr.cols()) stdscr.resize(rows, cols);
        if (out_row >= rows - 1) {
            stdscr.clear();
            put_line(stdscr, 0, "Key debug — Ctrl+C/D to quit:");
            out_row = 1;
        }
        std::string line = key_debug_line(bytes);
        if (line.size() > static_cast<std::size_t>(std::max(0, cols - 1))) line.resize(static_cast<std::size_t>(std::max(0, cols - 1)));
        put_line(stdscr, out_row, line);
        stdscr.refresh();
        ++out_row;
    }
}

}  // namespace quorbel
