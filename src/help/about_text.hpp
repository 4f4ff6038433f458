// The about screen's text: one entry a paragraph, wrapped by the viewer.
#pragma once

#include <string>
#include <vector>

namespace quorbel {

std::vector<std::u32string> about_entries();

}  // namespace quorbel
