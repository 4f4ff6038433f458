/*
 * Steps through the scanned console fonts by an index, _idx, which the constructor sets from the
 * saved name. Each zoom step moves the index first and then calls _apply_from, which tries the
 * setfont program and, if that fails, the console's own font request. Success saves the font's
 * name and signals a resize; failure puts the index back. The index kept by apply_startup is what
 * restore_startup loads again at the end, so apply_startup has to come first.
 */
#include "fonts/console_font_ctrl.hpp"

#include "config/settings.hpp"
#include "config/settings_store.hpp"
#include "core/utf8.hpp"
#include "fonts/font_ctrl.hpp"
#include "fonts/psf.hpp"

#include <chrono>

namespace quorbel {

namespace {
constexpr std::chrono::milliseconds SETFONT_DEADLINE{4000};

// A saved value of false or 0 (the reader's reading of "no", "false" and "0") or the empty text
// is no font name.
bool names_a_font(const SettingValue& saved) {
    if (const bool* b = std::get_if<bool>(&saved)) return *b;
    if (const std::int64_t* n = std::get_if<std::int64_t>(&saved)) return *n != 0;
    return !std::get<std::string>(saved).empty();
}
}  // namespace

ConsoleFontCtrl::ConsoleFontCtrl(SettingsStore& settings, const FontSystem& sys) : settings_(settings), sys_(sys) {
    _fonts = scan_console_fonts(sys_.font_dirs);
    // Stays at 0 when a saved name matches none of the scanned fonts.
    _idx = 0;
    const SettingValue* saved = settings_.find("console_font");
    if (saved && names_a_font(*saved)) {
        // The reader turns a name of digits into a number (and yes/no into a truth value);
        // reading each name the same way compares them as the text that was saved.
        for (std::size_t i = 0; i < _fonts.size(); ++i) {
            if (parse_setting_value(_fonts[i].name) == *saved) {
                _idx = static_cast<int>(i);
                break;
            }
        }
    } else {
        _idx = middle();
    }
}

void ConsoleFontCtrl::apply_startup() {
    // Recorded before loading, and kept even if the load fails. _apply hands over the current
    // index as the previous one, so a failure moves nothing, and its status text is dropped here.
    startup_idx_ = _idx;
    if (available()) _apply();
}

FontZoom::Report ConsoleFontCtrl::zoom_in() { return {utf8_decode(increase())}; }
FontZoom::Report ConsoleFontCtrl::zoom_out() { return {utf8_decode(decrease())}; }
FontZoom::Report ConsoleFontCtrl::zoom_reset() { return {utf8_decode(reset())}; }

// The font goes back without being remembered: the settings keep the last choice.
void ConsoleFontCtrl::restore_startup() {
    if (!available()) return;
    const std::string& path = _fonts.at(static_cast<std::size_t>(startup_idx_)).path;
    // Calls the two loaders directly, since _apply_from would also write the font's name to the
    // settings.
    if (!_setfont(path)) _ioctl(path);
}

std::u32string ConsoleFontCtrl::zoom_label() const { return available() ? utf8_decode(current_label()) : U"0pt"; }

std::string ConsoleFontCtrl::current_name() const {
    return _fonts.empty() ? "(none)" : _fonts[static_cast<std::size_t>(_idx)].name;
}

std::string ConsoleFontCtrl::current_label() const {
    if (_fonts.empty()) return "?";
    const ConsoleFontEntry& f = _fonts[static_cast<std::size_t>(_idx)];
    return std::to_string(f.width) + "x" + std::to_string(f.height);
}

namespace {
std::string no_fonts_in(const std::vector<std::string>& dirs) {
    std::string text = "No PSF fonts found in ";
    for (std::size_t i = 0; i < dirs.size(); ++i) text += (i ? ", " : "") + dirs[i];
    return text;
}
}  // namespace

std::string ConsoleFontCtrl::increase() {
    if (_fonts.empty()) return no_fonts_in(sys_.font_dirs);
    // The check keeps the index inside the list: with 5 fonts, index 4 is the last and is not
    // stepped past.
    if (_idx >= static_cast<int>(_fonts.size()) - 1) return "Already at largest font (" + current_label() + ")";
    int previous = _idx++;
    return _apply_from(previous);
}

std::string ConsoleFontCtrl::decrease() {
    if (_fonts.empty()) return no_fonts_in(sys_.font_dirs);
    if (_idx <= 0) return "Already at smallest font (" + current_label() + ")";
    int previous = _idx--;
    return _apply_from(previous);
}

std::string ConsoleFontCtrl::reset() {
    if (_fonts.empty()) return "No PSF fonts found";
    int previous = _idx;
    // The middle is half the count rounded down: index 2 for 5 fonts and also for 4.
    _idx = middle();
    return _apply_from(previous);
}

std::string ConsoleFontCtrl::_apply() { return _apply_from(_idx); }

std::string ConsoleFontCtrl::_apply_from(int previous) {
    const ConsoleFontEntry f = _fonts[static_cast<std::size_t>(_idx)];
    // The font request is tried only after setfont has failed, was not found or ran past its
    // deadline.
    if (!_setfont(f.path) && !_ioctl(f.path)) {
        _idx = previous;
        return "Failed to set font " + f.name + " (try: sudo setfont " + f.path + ")";
    }
    // Reached only once a font is loaded, so the settings never take a name from here that failed
    // to load.
    settings_.remember("console_font", f.name);
    sys_.tty->signal_resize();
    // Positions are shown counting from 1: index 0 of 5 fonts reads "Zoom 1/5".
    return "Zoom " + std::to_string(_idx + 1) + "/" + std::to_string(_fonts.size()) + ": " + f.name + " (" +
           std::to_string(f.width) + "x" + std::to_string(f.height) + ")";
}

bool ConsoleFontCtrl::_setfont(const std::string& path) {
    ProcessResult r = sys_.runner->run({"setfont", path}, std::nullopt, SETFONT_DEADLINE);
    return r.status == ProcessResult::Status::Ok;
}

bool ConsoleFontCtrl::_ioctl(const std::string& path) {
    auto content = open_font_file(path);
    if (!content) return false;
    auto info = psf_parse(*content);
    if (!info) return false;
    // These bytes must live until the request returns, because the descriptor only points at them.
    auto glyphs = kdfontop_glyphs(*info, *content);
    if (!glyphs) return false;
    ConsoleFontDesc desc;
    desc.op = KD_FONT_OP_SET;
    desc.flags = 0;
    desc.width = info->width;
    desc.height = info->height;
    // Has to match the padding done by kdfontop_glyphs: a font of 300 glyphs is sent as 512, the
    // last 212 blank.
    desc.charcount = kdfontop_charcount(info->glyph_count);
    desc.data = glyphs->data();
    return sys_.console->ioctl(KDFONTOP, &desc);
}

std::unique_ptr<FontZoom> make_font_zoom(bool on_console, SettingsStore& settings, const FontSystem& sys) {
    if (on_console) return std::make_unique<ConsoleFontCtrl>(settings, sys);
    return std::make_unique<FontCtrl>(sys, &settings);
}

}  // namespace quorbel
