// Completing the escape table from the terminal description that `infocmp` prints, for the
// terminals that spell the cursor, editing, function or modified arrow keys their own way (under
// rxvt, Home is ESC [7~, which would otherwise read as a lone ESC).
#pragma once

#include "core/subprocess.hpp"
#include "input/escape_table.hpp"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace quorbel {

// The capabilities taken, in order, for every key the table has a code for; the first of two
// with one spelling wins.
extern const std::array<std::pair<std::string_view, int>, 36> TERMINFO_KEY_CAPS;

// One capability value in the description's notation (\E, ^X, octal, ...) as bytes.
std::string decode_terminfo_string(std::string_view value);

// Capability name to the bytes after the leading ESC, for the string capabilities of the
// output whose value begins with ESC and has no parameters.
std::map<std::string, std::string> parse_infocmp_output(std::string_view output);

// Runs infocmp for $TERM (2-second deadline); empty when TERM is unset or the command fails.
std::map<std::string, std::string> read_terminfo_sequences(ProcessRunner& runner);

// Starts read_terminfo_sequences on the real runner on a thread of its own, so that the command
// runs while the program sets up; the editor's completion of the table then takes its answer.
// Call it once the environment no longer changes.
void start_reading_terminfo();

// The table is completed when the first escape sequence is decoded rather than when the main
// loop starts, so that neither the first frame nor an exit before any such key waits for the
// command. The first call of esc_map_completion_due after defer_esc_map_completion is true.
void defer_esc_map_completion();
bool esc_map_completion_due();

// Adds the spellings of TERMINFO_KEY_CAPS that the table lacks; never replaces an entry.
void patch_esc_map(EscMap& map, const std::map<std::string, std::string>& sequences);

}  // namespace quorbel
