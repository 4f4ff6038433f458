/*
 * Changes the terminal's font size by the route that the detected kind allows, and keeps the level
 * in step with what the terminal accepted. Zoom commands go through set_size() to _set_size(),
 * which runs a kitty command or writes an escape sequence; other kinds are refused. After an
 * escape sequence the new window size arrives later, so a zoom command blocks for it, while
 * start-up leaves a watch that the key loop drives through resize_poll_due() and poll_resize().
 */
#include "fonts/font_ctrl.hpp"

#include "config/settings_store.hpp"
#include "core/text.hpp"
#include "fonts/terminal_kind.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace quorbel {

namespace {
constexpr auto KITTY_DEADLINE = std::chrono::seconds(2);
constexpr auto RESIZE_WAIT = std::chrono::milliseconds(300);
constexpr auto RESIZE_POLL = std::chrono::milliseconds(20);
}  // namespace

std::string osc(int code, const std::string& payload) {
    return "\x1b]" + std::to_string(code) + ";" + payload + "\x1b\\";
}

std::string tmux_wrap(const std::string& inner) {
    std::string out = "\x1bPtmux;";
    for (char c : inner) {
        // Undoubled, the ESC that ends the inner sequence would end the passthrough too early. The
        // ESC bytes of "ESC ]50;font=*-14 ESC \" are each sent twice.
        if (c == '\x1b') out += '\x1b';
        out += c;
    }
    return out + "\x1b\\";
}

// The font system is copied, but its runner and tty stay borrowed and must outlive this object, as
// must the settings. The kind is decided once, here.
FontCtrl::FontCtrl(const FontSystem& sys, SettingsStore* settings) : sys_(sys), settings_(settings) {
    in_tmux = sys_.env("TMUX").has_value();
    in_screen = sys_.env("TERM").value_or("").rfind("screen", 0) == 0;
    _font_name = sys_.env("Quorbel_FONT").value_or("monospace");
    TerminalKind detected = detect_terminal(sys_.env);
    _kind = detected.kind;
    _reason = detected.reason;
}

namespace {
std::u32string points(int size) { return number_text(size) + U"pt"; }
}  // namespace

void FontCtrl::apply_startup() {
    if (settings_ != nullptr) size_ = saved_font_size(settings_->values()).value_or(FONT_SIZE_DEFAULT);
    // Kept apart from size_, which later zooms change, so that restore_startup() can return to it.
    startup_size_ = size_;
    _set_size(size_, AfterSequence::watch);
}

FontZoom::Report FontCtrl::zoom_in() {
    if (size_ >= FONT_SIZE_MAX) return {U"Already at maximum zoom (" + points(FONT_SIZE_MAX) + U")"};
    // The cap matters for a remembered odd level: 71 goes to 72, not 73. From 14, set_size(16)
    // must succeed before 16 is stored and shown.
    return zoom_to(std::min(FONT_SIZE_MAX, size_ + FONT_SIZE_STEP), U"Zoom not available — use Ctrl+= in foot");
}

FontZoom::Report FontCtrl::zoom_out() {
    if (size_ <= FONT_SIZE_MIN) return {U"Already at minimum zoom (" + points(FONT_SIZE_MIN) + U")"};
    return zoom_to(std::max(FONT_SIZE_MIN, size_ - FONT_SIZE_STEP), U"Zoom not available — use Ctrl+- in foot");
}

FontZoom::Report FontCtrl::zoom_to(int size, std::u32string_view refusal) {
    if (!set_size(size)) return {std::u32string(refusal), true};
    size_ = size;
    remember();
    return {U"Zoom: " + points(size_)};
}

FontZoom::Report FontCtrl::zoom_reset() {
    // kitty returns to its own configured size, while size_ and the settings take the default for
    // either kind.
    if (!reset(FONT_SIZE_DEFAULT)) return {U"Zoom not available — use Ctrl+0 in foot", true};
    size_ = FONT_SIZE_DEFAULT;
    remember();
    return {U"Zoom reset to " + points(FONT_SIZE_DEFAULT)};
}

void FontCtrl::remember() {
    if (settings_ != nullptr) settings_->remember("font_size", std::int64_t{size_});
}

// kitty goes back to its own configured size, which is where it was before the start.
void FontCtrl::restore_startup() {
    if (_kind == "kitty")
        reset();
    else
        _set_size(startup_size_, AfterSequence::nothing);
}

std::optional<std::chrono::milliseconds> FontCtrl::resize_poll_due() const {
    if (!watch_) return std::nullopt;
    const auto left = watch_->next_poll - Clock::now();
    // Rounded up, so that 0.4 ms left becomes 1 ms; rounding down would give 0 and make the key
    // wait spin. An overdue poll gives 0.
    return std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(left));
}

// Looks at once whenever it is called, as a wait cut short by a signal calls it early.
void FontCtrl::poll_resize() {
    if (!watch_) return;
    const Clock::time_point now = Clock::now();
    const auto size = sys_.tty->window_size();
    // Waiting goes on only while both sizes are known and equal and time is left. A size that
    // cannot be read ends the watch at once.
    if (size && watch_->before && *size == *watch_->before && now < watch_->deadline) {
        watch_->next_poll = std::min(now + RESIZE_POLL, watch_->deadline);
        return;
    }
    watch_.reset();
    sys_.tty->signal_resize();
}

std::u32string FontCtrl::zoom_label() const { return points(size_); }

bool FontCtrl::_set_size(int size, AfterSequence after) {
    // A newer size makes an earlier wait for a change pointless.
    watch_.reset();
    size = std::clamp(size, FONT_SIZE_MIN, FONT_SIZE_MAX);
    if (_kind == "kitty") return _kitty_set_font(size);
    if (_kind == "xterm") {
        // Nothing written means nothing will change size: no wait, no signal.
        const auto before = after == AfterSequence::watch ? sys_.tty->window_size() : std::nullopt;
        // The old size is read before this write, because the terminal may resize at once and a
        // later reading would then show no change.
        if (!_emit(osc(50, "font=*-" + std::to_string(size)))) return false;
        if (after == AfterSequence::wait) {
            _signal_resize();
        } else if (after == AfterSequence::watch) {
            const Clock::time_point now = Clock::now();
            // First look after 20 ms, last one at 300 ms.
            watch_ = ResizeWatch{before, now + RESIZE_WAIT, now + RESIZE_POLL};
        }
        return true;
    }
    return false;
}

bool FontCtrl::reset(int default_size) {
    if (_kind == "kitty") return _kitty_set_font(0);
    return set_size(default_size);
}

bool FontCtrl::_emit(const std::string& seq) {
    if (_kind == "none" || in_screen) return false;
    return sys_.tty->write(in_tmux ? tmux_wrap(seq) : seq);
}

bool FontCtrl::_kitty_set_font(int size) {
    // The second program is tried when the first does not end with Ok, be it absent or failing.
    // Size 0 asks kitty for its configured size, and "--" keeps the number from being read as an
    // option.
    for (const char* program : {"kitten", "kitty"}) {
        ProcessResult r =
            sys_.runner->run({program, "@", "set-font-size", "--", std::to_string(size)}, std::nullopt,
                             std::chrono::duration_cast<std::chrono::milliseconds>(KITTY_DEADLINE));
        if (r.status == ProcessResult::Status::Ok) return true;
    }
    return false;
}

void FontCtrl::_signal_resize() {
    auto before = sys_.tty->window_size();
    auto deadline = Clock::now() + RESIZE_WAIT;
    // Blocks for about 300 ms at most. An unreadable size leaves after the first 20 ms sleep, and
    // the signal is sent in each case.
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(RESIZE_POLL);
        auto now = sys_.tty->window_size();
        if (!now || !before || *now != *before) break;
    }
    sys_.tty->signal_resize();
}

}  // namespace quorbel
