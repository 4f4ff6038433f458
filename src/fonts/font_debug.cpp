/*
 * Builds the font diagnostic as one string, from controllers made just for it. The environment
 * decides between the console and the terminal report; each gathers its lines in a vector, reading
 * what its controller's constructor found, and joins them at the end. Directories and variables
 * are looked up afresh while the report is built.
 */
#include "fonts/font_debug.hpp"

#include "config/settings_store.hpp"
#include "fonts/console_detect.hpp"
#include "fonts/console_font_ctrl.hpp"
#include "fonts/font_ctrl.hpp"

#include <filesystem>

namespace quorbel {

namespace {

// Takes a string because "─" is several bytes in UTF-8, which the fill constructor of std::string
// cannot repeat.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Widths count bytes, so the columns line up for ASCII text only; longer text is left uncut.
std::string pad_right(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string pad_left(std::string s, std::size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

const char* py_bool(bool b) { return b ? "True" : "False"; }

std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    // The break goes before each line but the first, which leaves none at the end.
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

const std::string RULE = repeat("─", 48);

}  // namespace

std::string FontCtrl::debug_info() const {
    std::vector<std::string> lines{
        "── quorbel font-debug " + repeat("─", 29),
        "  Detected kind : " + _kind,
        "  Reason        : " + _reason,
        std::string("  In tmux       : ") + py_bool(in_tmux),
        std::string("  In screen     : ") + py_bool(in_screen),
        "  Font name     : " + _font_name + "  (override: Quorbel_FONT=…)",
        "",
        "  Relevant env vars:",
    };
    // A variable set to an empty value shows as blank, distinct from "(unset)".
    for (const char* name : {"TERM", "TERM_PROGRAM", "COLORTERM", "KITTY_WINDOW_ID", "FOOT_VERSION", "VTE_VERSION",
                             "WEZTERM_UNIX_SOCKET", "TMUX"})
        lines.push_back("    " + pad_right(name, 24) + " = " + sys_.env(name).value_or("(unset)"));
    lines.push_back(RULE);
    return join_lines(lines);
}

std::string ConsoleFontCtrl::debug_info() const {
    std::vector<std::string> lines{
        "── console font debug " + repeat("─", 26),
        "  PSF fonts (unique sizes) : " + std::to_string(_fonts.size()),
        "  Current index : " + std::to_string(_idx),
        "  Current font  : " + current_name() + "  (" + current_label() + ")",
        "  Dirs searched:",
    };
    for (const std::string& dir : sys_.font_dirs) {
        std::error_code ec;
        // With an error code, a directory that is missing or cannot be examined gets the cross
        // instead of throwing.
        bool exists = std::filesystem::is_directory(dir, ec);
        lines.push_back(std::string("    [") + (exists ? "✓" : "✗") + "] " + dir);
    }
    if (!_fonts.empty()) {
        lines.push_back("  Available sizes:");
        for (std::size_t p = 0; p < _fonts.size(); ++p) {
            const ConsoleFontEntry& f = _fonts[p];
            // The arrow compares zero-based positions while the bracket counts from one: index 0
            // marks "[ 1]", though the line above the list prints 0.
            lines.push_back(std::string("    ") + (static_cast<int>(p) == _idx ? "→" : " ") + " [" +
                            pad_left(std::to_string(p + 1), 2) + "] " + std::to_string(f.width) + "x" +
                            pad_left(std::to_string(f.height), 2) + "  " + f.name);
        }
    }
    lines.push_back(RULE);
    return join_lines(lines);
}

std::string font_debug_report(const FontSystem& sys) {
    if (on_linux_console(sys)) {
        // Declared first so that it outlives the temporary controller that uses it.
        SettingsStore settings;
        return ConsoleFontCtrl(settings, sys).debug_info();
    }
    return FontCtrl(sys).debug_info();
}

}  // namespace quorbel
