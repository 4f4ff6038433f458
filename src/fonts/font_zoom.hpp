// Font zoom as the editor uses it, whichever way the terminal zooms: the terminal controller
// (kitty's command or the xterm sequence) and the console controller (PSF fonts) implement it,
// and the editor holds exactly one.
#pragma once

#include "fonts/font_system.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorbel {

class SettingsStore;

class FontZoom {
public:
    // What a zoom command has to say: a status message, or a notice in a box that waits for a key.
    struct Report {
        std::u32string text;
        bool notice = false;
    };

    virtual ~FontZoom() = default;

    // The zoom remembered in the settings, applied silently at start.
    virtual void apply_startup() = 0;
    // Each command remembers a level that took in the settings.
    virtual Report zoom_in() = 0;
    virtual Report zoom_out() = 0;
    virtual Report zoom_reset() = 0;
    // The font applied at start, again; nothing is remembered.
    virtual void restore_startup() = 0;

    // The start-up font may still change the terminal's size after the first frame: how long a
    // key wait may block before poll_resize() looks again; nothing once there is nothing to await.
    virtual std::optional<std::chrono::milliseconds> resize_poll_due() const { return std::nullopt; }
    // Looks whether the terminal took its new size; when it did, or the wait is over, the resize
    // is signalled and the looking stops.
    virtual void poll_resize() {}

    // The title bar's zoom level: "14pt", or the console font's "8x16".
    virtual std::u32string zoom_label() const = 0;
    // The terminal kind that zooms ("kitty", "xterm", "foot", "none"); empty on the console.
    virtual std::string_view terminal_kind() const = 0;
};

// The console controller on the Linux console, the terminal controller elsewhere; applies
// nothing yet. `settings` must outlive it.
std::unique_ptr<FontZoom> make_font_zoom(bool on_console, SettingsStore& settings, const FontSystem& sys = font_system());

}  // namespace quorbel
