// Zoom on the Linux console: steps along the installed console fonts (one per glyph size)
// and loads the chosen one. On the console this is the editor's font zoom.
#pragma once

#include "fonts/console_font_scan.hpp"
#include "fonts/font_system.hpp"
#include "fonts/font_zoom.hpp"

#include <string>
#include <vector>

namespace quorbel {

class SettingsStore;

class ConsoleFontCtrl : public FontZoom {
public:
    // Scans the fonts and selects the one the settings name ("console_font"), the smallest
    // when that name is not found, the middle one when none is saved. Loads nothing. The
    // settings must outlive the controller.
    explicit ConsoleFontCtrl(SettingsStore& settings, const FontSystem& sys = font_system());

    // Zoom by console font, the choice kept in "console_font"; a failure at start is silent.
    void apply_startup() override;
    Report zoom_in() override;
    Report zoom_out() override;
    Report zoom_reset() override;
    void restore_startup() override;
    std::u32string zoom_label() const override;
    std::string_view terminal_kind() const override { return {}; }

    bool available() const { return !_fonts.empty(); }
    std::string current_name() const;
    std::string current_label() const;

    // Each answers the status text to show.
    std::string increase();
    std::string decrease();
    std::string reset();

    std::string debug_info() const;

private:
    // Loads the font at _idx; once loaded, remembers its name in the settings and signals
    // a resize. A font that fails to load is not remembered.
    std::string _apply();
    bool _setfont(const std::string& path);
    bool _ioctl(const std::string& path);
    // Loads the font at _idx; on failure _idx goes back to previous. Only called with fonts to
    // choose from: every caller answers an empty list itself.
    std::string _apply_from(int previous);
    int middle() const { return static_cast<int>(_fonts.size() / 2); }

    SettingsStore& settings_;
    FontSystem sys_;
    std::vector<ConsoleFontEntry> _fonts;
    int _idx = 0;
    int startup_idx_ = 0;
};

}  // namespace quorbel
