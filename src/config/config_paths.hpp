// Where the settings and keys files live: ~/.config/quorbel, with "~" taken from HOME at
// the moment of the call (the user database when HOME is unset).
#pragma once

#include <string>

namespace quorbel {

std::string config_dir();
std::string settings_path();         // quorbel.conf
std::string legacy_settings_path();  // config (older JSON file)
std::string keys_path();             // keys.conf
std::string legacy_keys_path();      // keys.toml

// Creates the configuration directory and its missing parents. Throws std::runtime_error
// whose text names the cause and the path that could not be made.
void create_config_dir();

// "[Errno 13] Permission denied: '/path'": the form in which file errors are reported.
std::string os_error_text(int err, const std::string& path);

}  // namespace quorbel
