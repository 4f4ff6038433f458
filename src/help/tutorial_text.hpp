// The tutorial's text: one entry a screen line, wrapped by hand to at most 65 characters.
#pragma once

#include <string>
#include <vector>

namespace quorbel {

inline constexpr std::size_t TUTORIAL_LINE_MAX = 65;

std::vector<std::u32string> tutorial_entries();

}  // namespace quorbel
