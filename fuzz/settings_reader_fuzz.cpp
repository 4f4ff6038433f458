// Feeds arbitrary bytes to the settings-file reader, then writes what it read and reads that
// back: every key of the first reading must survive.
#include "config/settings.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorbel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Settings cfg = parse_settings_text(text);
    const Settings again = parse_settings_text(settings_file_text(cfg));
    for (const auto& [key, value] : cfg)
        if (!again.contains(key)) std::abort();
    return 0;
}
