/*
 * Keeps the running settings in memory and passes changes on to the file, turning a failed save
 * into false instead of an exception.
 */
#include "config/settings_store.hpp"

#include <exception>
#include <utility>

namespace quorbel {

SettingsStore::SettingsStore() : values_(load_config()) {}

SettingsStore::SettingsStore(Settings values) : values_(std::move(values)) {}

void SettingsStore::complete_defaults() {
    if (add_config_defaults(values_)) write(values_);
}

bool SettingsStore::remember(std::string_view key, SettingValue value) {
    values_.set(key, value);
    // An unreadable file loads as empty here, but save_config then throws, so its lines are not
    // overwritten.
    Settings cfg = load_config();
    cfg.set(key, std::move(value));
    return write(cfg);
}

bool SettingsStore::write(const Settings& cfg) {
    try {
        save_config(cfg);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace quorbel
