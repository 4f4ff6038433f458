// Program entry: locale, command line, escape delay, curses set-up and tear-down, exit status.
#pragma once

#include "core/screen.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// Tried in order when the environment's locale does not use UTF-8.
inline constexpr std::array<const char*, 3> UTF8_LOCALE_FALLBACKS = {"en_US.UTF-8", "C.UTF-8", "en_GB.UTF-8"};

// Sets the locale from the environment, replaced by the first fallback that can be set when
// its encoding is not UTF-8.
void setup_locale();

// An encoding name counts as UTF-8 when, lower-cased, it begins with "utf".
bool encoding_is_utf8(std::string_view codeset);

struct CommandLine {
    enum class Mode { edit, font_debug, key_debug } mode = Mode::edit;
    std::optional<std::string> path;  // edit mode only: the first argument, whatever it looks like
};

// The arguments after the program name. "--font-debug" wins over "--key-debug" wherever
// either stands.
CommandLine parse_command_line(const std::vector<std::string>& args);

// ESCDELAY is set to 25 ms unless the environment already has it (even empty).
void set_default_escdelay();

// Constructs the one Editor on the screen and runs it until the exit command ends editing.
void run_editor(Screen& stdscr, std::optional<std::string> filepath);

// Everything main does; returns the exit status, or ends the process by the termination
// signal that arrived.
int program_main(int argc, char** argv);

}  // namespace quorbel
