/*
 * Picks the font-size mechanism from environment variables, the first match winning. Variables
 * that belong to one terminal come before TERM_PROGRAM, and TERM comes last because it is the
 * least specific. The reason string records the deciding value for the diagnostic.
 */
#include "fonts/terminal_kind.hpp"

#include "core/text.hpp"

#include <cctype>

namespace quorbel {

namespace {

// VTE_VERSION as a number compared with 6000, without overflow on long values.
// Blanks around it and a sign are allowed; anything unreadable counts as 0 (too old).
bool vte_at_least_6000(const std::string& text) {
    std::string_view value = trim(text);
    bool negative = false;
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    if (value.empty()) return false;
    // Checked before the sign and length tests below, so that malformed text never counts as a
    // large number.
    for (char c : value)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    while (value.size() > 1 && value.front() == '0') value.remove_prefix(1);
    if (negative) return false;
    // Leading zeros are gone, so five digits mean at least 10000. Shorter values fit std::stoi:
    // "07603" becomes 7603 and passes, 5202 does not.
    if (value.size() > 4) return true;
    return std::stoi(std::string(value)) >= 6000;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

TerminalKind detect_terminal(const Env& env) {
    auto set = [&](const char* name) { return env(name).has_value(); };

    if (set("KITTY_WINDOW_ID") || set("KITTY_PID")) return {"kitty", "KITTY_WINDOW_ID/KITTY_PID env var"};
    if (set("FOOT_VERSION") || set("FOOT_SERVER_SOCKET")) return {"foot", "FOOT_VERSION env var"};
    // Once set, this variable decides either way. An old version gives "none" even when TERM
    // starts with "xterm".
    if (auto vte = env("VTE_VERSION")) {
        if (vte_at_least_6000(*vte)) return {"foot", "VTE_VERSION=" + *vte + " (≥0.60, OSC 710)"};
        return {"none", "VTE_VERSION=" + *vte + " (too old for OSC 710)"};
    }
    if (set("WEZTERM_UNIX_SOCKET") || set("WEZTERM_PANE"))
        return {"foot", "WEZTERM_UNIX_SOCKET/WEZTERM_PANE env var (OSC 710)"};

    std::string program = lower_case(env("TERM_PROGRAM").value_or(""));
    if (contains(program, "wezterm")) return {"foot", "TERM_PROGRAM=" + program + " (OSC 710)"};
    if (contains(program, "iterm")) return {"xterm", "TERM_PROGRAM=" + program + " (OSC 50 fallback)"};

    // Kept optional so that the last reason can tell an unset TERM from an empty one.
    std::optional<std::string> term = env("TERM");
    std::string lterm = lower_case(term.value_or(""));
    // Must precede the "xterm" prefix test, which would otherwise claim "xterm-kitty".
    if (contains(lterm, "kitty")) return {"kitty", "TERM=" + lterm};
    if (lterm == "foot" || starts_with(lterm, "foot-")) return {"foot", "TERM=" + lterm};
    if (starts_with(lterm, "xterm")) return {"xterm", "TERM=" + lterm};
    return {"none", "TERM=" + term.value_or("(unset)") + " — no supported terminal detected"};
}

}  // namespace quorbel
