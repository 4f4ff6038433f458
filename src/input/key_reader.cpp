// Reading keys: one byte at a time from the screen, with the escape decoder turning the bytes
// after an ESC into one key code.
#include "editor/editor.hpp"
#include "core/key_codes.hpp"
#include "input/terminfo_keys.hpp"

#include <algorithm>
#include <iterator>
#include <string>

namespace quorbel {
namespace {

constexpr std::size_t ESC_SEQ_MAX_BYTES = 24;
// How long the byte after an ESC may take; this is the delay of a lone ESC key.
constexpr int ESC_FIRST_BYTE_WAIT_MS = 20;
// How long each further byte of an unfinished "[" or "O" sequence may take.
constexpr int ESC_NEXT_BYTE_WAIT_MS = 20;

bool is_final_byte(int b) { return b >= 0x40 && b <= 0x7E; }

// rxvt's Shift with an editing key ("[7$" Shift+Home) ends in "$" where a final byte would be.
bool rxvt_shifted_key(const std::string& buf) {
    return buf.size() >= 3 && buf.front() == '[' && buf.back() == '$' &&
           std::all_of(buf.begin() + 1, buf.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
}

// A control sequence ("[" ...) or an SS3 sequence ("O" ...) ends with its final byte; the
// Linux console's function keys ("[[A") carry one more.
bool sequence_complete(const std::string& buf) {
    if (rxvt_shifted_key(buf)) return true;
    return buf.size() >= 2 && is_final_byte(static_cast<unsigned char>(buf.back())) && buf != "[[";
}

bool continues_sequence(int b) { return b >= 0x20 && b <= 0x7E; }

// A printable character reported in the CSI-u form "[<n>u" or "[<n>;1u".
int csi_u_printable(const std::string& buf) {
    if (buf.size() < 3 || buf.front() != '[' || buf.back() != 'u') return -1;
    std::string_view body(buf);
    body = body.substr(1, body.size() - 2);
    if (body.size() >= 2 && body.substr(body.size() - 2) == ";1") body.remove_suffix(2);
    if (body.empty()) return -1;
    long n = 0;
    for (char c : body) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
        if (n > 126) return -1;
    }
    return n >= 32 ? static_cast<int>(n) : -1;
}

}  // namespace

int Editor::_getch() {
    if (!pushed_back_bytes_.empty()) {
        const int b = pushed_back_bytes_.front();
        pushed_back_bytes_.pop_front();
        return b;
    }
    return _byte_read(stdscr.read_byte(-1));
}

int Editor::_byte_read(int b) {
    if (b == INPUT_LOST) throw InputLost{};
    // A resize interrupted the wait: every screen that reads keys re-lays itself out on it.
    if (b == NO_KEY && sigwinch_pending_) {
        _apply_resize();
        return KEY_RESIZE;
    }
    return b;
}

// While the start-up font may still change the terminal's size, the wait looks at the size
// between times, so that the re-measure comes when it would have without holding up the first
// frame; as then, it is no key.
std::optional<int> Editor::_main_loop_getch() {
    while (pushed_back_bytes_.empty()) {
        const auto due = font_zoom_ ? font_zoom_->resize_poll_due() : std::nullopt;
        if (!due) break;
        const int b = stdscr.read_byte(static_cast<int>(due->count()));
        if (b != NO_KEY || sigwinch_pending_) return _byte_read(b);
        font_zoom_->poll_resize();
        if (sigwinch_pending_) return std::nullopt;
    }
    return _getch();
}

int Editor::_read_key() {
    const int c = _getch();
    return c == KEY_ESC ? _read_escape_seq() : c;
}

// Bytes that turn out to belong to no key are handed back to be read as the keys they are;
// only a finished control sequence that the table does not know is dropped.
int Editor::_read_escape_seq() {
    auto next = [this](int wait_ms) {
        if (!pushed_back_bytes_.empty()) {
            const int b = pushed_back_bytes_.front();
            pushed_back_bytes_.pop_front();
            return b;
        }
        // A lost terminal is reported by the caller's next blocking read.
        const int b = stdscr.read_byte(wait_ms);
        return (b < 0 || b > 255) ? NO_KEY : b;
    };
    auto hand_back = [this](const std::string& bytes) {
        auto at = pushed_back_bytes_.begin();
        for (unsigned char b : bytes) at = std::next(pushed_back_bytes_.insert(at, b));
    };

    if (esc_map_completion_due()) _patch_esc_map_from_terminfo();
    std::string buf;
    const int first = next(ESC_FIRST_BYTE_WAIT_MS);
    if (first == NO_KEY) return 27;
    buf.push_back(static_cast<char>(first));
    if (auto it = esc_map_.find(buf); it != esc_map_.end()) return it->second;
    if (first != '[' && first != 'O') {
        hand_back(buf);
        return 27;
    }
    while (!sequence_complete(buf)) {
        if (buf.size() >= ESC_SEQ_MAX_BYTES) return 27;
        const int b = next(ESC_NEXT_BYTE_WAIT_MS);
        if (b == NO_KEY || !continues_sequence(b)) {
            if (b != NO_KEY) buf.push_back(static_cast<char>(b));
            hand_back(buf);
            return 27;
        }
        buf.push_back(static_cast<char>(b));
        if (auto it = esc_map_.find(buf); it != esc_map_.end()) return it->second;
    }
    const int printable = csi_u_printable(buf);
    return printable >= 0 ? printable : 27;
}

}  // namespace quorbel
