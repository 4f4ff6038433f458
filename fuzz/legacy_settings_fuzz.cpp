// Feeds arbitrary bytes to the conversion of the older JSON settings file, and writes out
// whatever it converts.
#include "config/settings.hpp"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorbel;
    const auto cfg = settings_from_legacy_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (cfg) settings_file_text(*cfg);
    return 0;
}
