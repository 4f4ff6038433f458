// The ladder of installed console fonts: one valid PSF font per glyph size, smallest first.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorbel {

extern const std::vector<std::string> CONSOLE_FONT_DIRS;

struct ConsoleFontEntry {
    unsigned height = 0;
    unsigned width = 0;
    std::string name;  // file name without ".psf" / ".psf.gz"; what the settings keep
    std::string path;

    auto operator<=>(const ConsoleFontEntry&) const = default;
};

// 0 for "ter-" fonts, 1 for "spleen" fonts, 2 for the rest (prefix compared in lower case).
int font_family_rank(const std::string& name);
std::pair<int, std::string> preferred_font_key(const ConsoleFontEntry& e);

// Looks in each directory (not below it) for "*.psf" and "*.psf.gz". A name is taken by the
// first valid font that carries it, earlier directories first.
std::vector<ConsoleFontEntry> scan_console_fonts(const std::vector<std::string>& dirs = CONSOLE_FONT_DIRS);

}  // namespace quorbel
