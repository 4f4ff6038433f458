/*
 * Wraps two sources of variables, the live process and a fixed table, in the same callable type.
 */
#include "fonts/environment.hpp"

#include <cstdlib>

namespace quorbel {

Env process_env() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        if (!v) return std::nullopt;
        // Copied at once, since a later change to the environment may invalidate the pointer.
        return std::string(v);
    };
}

Env env_of(std::map<std::string, std::string> vars) {
    // The closure owns the table, so the result may outlive the caller's map.
    return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

}  // namespace quorbel
