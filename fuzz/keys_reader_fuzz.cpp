// Feeds arbitrary bytes to the keys-file reader: whatever the file holds, the result binds
// every action and both special keys.
#include "config/keys_file.hpp"
#include "config/shortcuts.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorbel;
    KeysWarnings warnings;
    const KeyMap km = keys_from_text(std::string_view(reinterpret_cast<const char*>(data), size), &warnings);
    if (km.size() != std::size(DEFAULT_SHORTCUTS) + 2) std::abort();
    if (!km.contains("_help_key") || !km.contains("_action_key")) std::abort();
    for (const std::string& w : warnings) quote_for_message(w);
    return 0;
}
