// The words shown after "Save error: ", "Open error: " or "Insert error: ".
#pragma once

#include "core/utf8.hpp"

#include <exception>
#include <filesystem>
#include <string>

namespace quorbel {

// A file-system error says only its cause (the path is the user's own); any other error its text.
inline std::u32string error_text(const std::exception& e) {
    if (const auto* fs_error = dynamic_cast<const std::filesystem::filesystem_error*>(&e))
        return utf8_decode(fs_error->code().message());
    return utf8_decode(e.what());
}

}  // namespace quorbel
