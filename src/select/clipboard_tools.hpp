// The desktop clipboard, reached only through external tools chosen from the environment on
// every call: Wayland, then X (two tools), then the one that exists everywhere it exists.
#pragma once

#include "core/subprocess.hpp"
#include "fonts/environment.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quorbel {

// A tool that has not finished by then is killed; copying and pasting alike, so that a tool
// that hangs or stops reading never freezes the editor.
inline constexpr std::chrono::milliseconds CLIPBOARD_TIMEOUT{2000};

// True when a tool took the text, given as UTF-8 for its standard input.
bool clipboard_copy(std::string_view utf8, ProcessRunner& runner, const Env& env);

// The bytes that the first tool that answered printed; nothing when no tool answered.
std::optional<std::string> clipboard_paste(ProcessRunner& runner, const Env& env);

}  // namespace quorbel
