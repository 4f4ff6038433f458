// The settings the program runs on: read from the file once at start, and the one place that
// remembers a changed setting in the file.
#pragma once

#include "config/settings.hpp"

#include <string_view>

namespace quorbel {

class SettingsStore {
public:
    // Reads the settings file (load_config).
    SettingsStore();
    // Runs on the given values, as if the file held them.
    explicit SettingsStore(Settings values);

    // A value held by the store; looking into a temporary store would dangle, so it does not
    // compile.
    const SettingValue* find(std::string_view key) const& { return values_.find(key); }
    const SettingValue* find(std::string_view key) const&& = delete;
    const Settings& values() const& { return values_; }
    const Settings& values() const&& = delete;

    // Adds every default the settings lack and, when any was missing, writes the file.
    void complete_defaults();

    // The setting takes the value for this run, and the file remembers it for the next: the
    // file is read afresh, the one key changed and the whole written back. A failed write
    // leaves the value in effect for this run only; the change is then simply not
    // remembered, which is no reason to disturb the user. True when the file was written.
    bool remember(std::string_view key, SettingValue value);

private:
    static bool write(const Settings& cfg);

    Settings values_;
};

}  // namespace quorbel
