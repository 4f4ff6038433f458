// The power state for the status bar: "AC" on mains power or while the battery charges or is
// full, else the battery's charge such as "87%". Read afresh on every call; never fails.
#pragma once

#include <string>

namespace quorbel {

inline constexpr const char* POWER_SUPPLY_DIR = "/sys/class/power_supply";

// `folder` holds one entry per power supply, as the kernel's power-supply class does.
std::u32string battery_status(const std::string& folder = POWER_SUPPLY_DIR);
std::u32string battery_label(const std::string& folder = POWER_SUPPLY_DIR);

}  // namespace quorbel
