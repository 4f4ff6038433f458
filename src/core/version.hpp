// The program's version, as the about screen and saved documents name it.
#pragma once

#include <string_view>

namespace quorbel {

inline constexpr std::string_view PROGRAM_VERSION = "1.0";

}  // namespace quorbel
