// The escape table: the bytes a terminal sends after ESC for a key, mapped to its key code.
#pragma once

#include <map>
#include <string>

namespace quorbel {

using EscMap = std::map<std::string, int>;

// Function-key spellings (after ESC) to an index into FUNCTION_KEY_CODES.
extern const std::map<std::string, int> FUNCTION_KEY_SEQUENCES;

// The table as built in: cursor and editing keys, modified arrows, Ctrl+Alt keys and function
// keys. No key is a prefix of another, so the decoder can stop at the first match.
EscMap build_esc_map();

}  // namespace quorbel
