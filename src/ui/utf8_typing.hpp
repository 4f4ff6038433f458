// Characters typed into a text field arrive as single bytes; this puts a non-ASCII one together.
#pragma once

#include <optional>
#include <string>

namespace quorbel {

// Adds one byte 128..255 to `pending` and returns the character once the bytes form exactly one.
// Bytes that can no longer begin a character are dropped from the front at once, so a stray byte
// never takes the valid characters typed after it.
std::optional<char32_t> assemble_utf8(std::string& pending, unsigned char byte);

}  // namespace quorbel
