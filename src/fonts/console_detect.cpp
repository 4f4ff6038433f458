#include "fonts/console_detect.hpp"

#include <cstdint>

namespace quorbel {

bool on_linux_console(const FontSystem& sys) {
    static constexpr const char* EXCLUDING[] = {
        "KITTY_WINDOW_ID", "KITTY_PID",   "FOOT_VERSION", "FOOT_SERVER_SOCKET", "VTE_VERSION",
        "WEZTERM_UNIX_SOCKET", "WEZTERM_PANE", "DISPLAY", "WAYLAND_DISPLAY",
    };
    for (const char* name : EXCLUDING)
        if (sys.env(name)) return false;
    if (sys.env("TERM").value_or("") == "linux") return true;
    // Only a virtual console answers the mode query; pseudo-terminals refuse it.
    std::int32_t mode = 0;
    return sys.console->ioctl(KDGETMODE, &mode);
}

}  // namespace quorbel
