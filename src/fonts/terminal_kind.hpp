// Which font-size mechanism the terminal emulator offers, decided from the environment.
#pragma once

#include "fonts/environment.hpp"

#include <string>

namespace quorbel {

// kind is "kitty", "foot", "xterm" or "none"; reason says which variable decided, for display.
struct TerminalKind {
    std::string kind;
    std::string reason;
};

TerminalKind detect_terminal(const Env& env);

}  // namespace quorbel
