// Read access to environment variables, so detection can be fed a table in tests.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace quorbel {

// Gives a variable's value, or nothing when it is not set (an empty value is set).
using Env = std::function<std::optional<std::string>(const std::string& name)>;

// The process's own environment, read at each call.
Env process_env();

// A fixed environment holding exactly the given variables.
Env env_of(std::map<std::string, std::string> vars);

}  // namespace quorbel
