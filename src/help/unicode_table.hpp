// One row of the Unicode character table: the character, its code as four upper-case hex
// digits and an English name. The rows themselves are Editor::UNICODE_TABLE_.
#pragma once

#include <string_view>

namespace quorbel {

struct UnicodeTableEntry {
    std::u32string_view character;
    std::u32string_view hex;
    std::u32string_view name;
};

}  // namespace quorbel
