// Feeds arbitrary bytes to the conversion of the older keys file; what it converts must be
// written as a keys file that reads back to the same bindings.
#include "config/keys_file.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorbel;
    const auto converted = keys_from_legacy_text(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!converted) return 0;
    KeysWarnings warnings;
    const KeyMap reread = keys_from_text(keys_file_text(*converted), &warnings);
    for (const auto& [action, code] : *converted) {
        const int* back = reread.find(action);
        if (back == nullptr || *back != code) std::abort();
    }
    return 0;
}
