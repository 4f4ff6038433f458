// Constants that several subsystems share: the version, the text margin, where the
// configuration lives and the range of font sizes.
#pragma once

#include "document/format_span.hpp"  // FMT_BOLD, FMT_ITALIC

#include <string>
#include <string_view>

namespace quorbel {

inline constexpr std::string_view PROGRAM_VERSION = "1.0";

// Blank columns left and right of the text area.
inline constexpr int TEXT_MARGIN = 1;

// Font sizes in points.
inline constexpr int FONT_SIZE_MIN = 8;
inline constexpr int FONT_SIZE_MAX = 72;
inline constexpr int FONT_SIZE_STEP = 2;
inline constexpr int FONT_SIZE_DEFAULT = 14;

// A leading "~" becomes the home directory: HOME, else the user database's entry; trailing
// slashes of the home directory are dropped. Without either the text stays as it is.
std::string expand_home(std::string_view path);

// The configuration directory and its files, computed from the home directory each time they
// are asked for (tests point HOME at a temporary folder).
std::string CONFIG_DIR();
std::string SETTINGS_PATH();
std::string LEGACY_SETTINGS_PATH();
std::string KEYS_PATH();
std::string LEGACY_KEYS_PATH();

}  // namespace quorbel
