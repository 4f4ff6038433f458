/*
 * Asks infocmp how the terminal named by TERM spells its keys, and adds the spellings the editor's
 * escape table lacks. The text passes through parse_infocmp_output and decode_terminfo_string into
 * a map of capability names to bytes, which patch_esc_map matches against TERMINFO_KEY_CAPS.
 * start_reading_terminfo can do the slow part early on another thread, leaving a future that
 * Editor::_parse_terminfo_sequences collects; without one, the command runs at that point instead.
 * A separate flag records that the table still has to be completed.
 */
#include "input/terminfo_keys.hpp"

#include "core/text.hpp"
#include "editor/editor.hpp"
#include "core/key_codes.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <optional>

#include <pthread.h>
#include <utility>

namespace quorbel {

// The size 36 is repeated in the header's declaration, so adding or removing a key means changing
// both.
const std::array<std::pair<std::string_view, int>, 36> TERMINFO_KEY_CAPS = {{
    {"kLFT", KEY_SHIFT_LEFT},
    {"kRIT", KEY_SHIFT_RIGHT},
    {"kUP", KEY_SHIFT_UP},
    {"kDN", KEY_SHIFT_DOWN},
    {"kLFT5", KEY_CTRL_LEFT},
    {"kRIT5", KEY_CTRL_RIGHT},
    {"kLFT6", KEY_CTRL_SHIFT_LEFT},
    {"kRIT6", KEY_CTRL_SHIFT_RIGHT},

    {"kcuu1", KEY_UP},
    {"kcud1", KEY_DOWN},
    {"kcuf1", KEY_RIGHT},
    {"kcub1", KEY_LEFT},
    {"khome", KEY_HOME},
    {"kend", KEY_END},
    {"kpp", KEY_PPAGE},
    {"knp", KEY_NPAGE},
    {"kdch1", KEY_DC},

    {"kf1", FUNCTION_KEY_CODES[0]},   {"kf2", FUNCTION_KEY_CODES[1]},   {"kf3", FUNCTION_KEY_CODES[2]},
    {"kf4", FUNCTION_KEY_CODES[3]},   {"kf5", FUNCTION_KEY_CODES[4]},   {"kf6", FUNCTION_KEY_CODES[5]},
    {"kf7", FUNCTION_KEY_CODES[6]},   {"kf8", FUNCTION_KEY_CODES[7]},   {"kf9", FUNCTION_KEY_CODES[8]},
    {"kf10", FUNCTION_KEY_CODES[9]},  {"kf11", FUNCTION_KEY_CODES[10]}, {"kf12", FUNCTION_KEY_CODES[11]},
    {"kf13", FUNCTION_KEY_CODES[12]}, {"kf14", FUNCTION_KEY_CODES[13]}, {"kf15", FUNCTION_KEY_CODES[14]},
    {"kf16", FUNCTION_KEY_CODES[15]}, {"kf17", FUNCTION_KEY_CODES[16]}, {"kf18", FUNCTION_KEY_CODES[17]},
    {"kf19", FUNCTION_KEY_CODES[18]},
}};

namespace {

constexpr auto INFOCMP_TIMEOUT = std::chrono::milliseconds(2000);

bool is_octal(char c) { return c >= '0' && c <= '7'; }

}  // namespace

// Reads left to right and turns each escape into one byte, so \E[7~ gives ESC, [, 7 and ~. A
// backslash or caret with nothing after it ends the decoding, and what was decoded before it is
// returned.
std::string decode_terminfo_string(std::string_view value) {
    std::string out;
    std::size_t i = 0;
    while (i < value.size()) {
        const char c = value[i];
        if (c == '\\') {
            if (i + 1 >= value.size()) break;
            const char e = value[i + 1];
            i += 2;
            switch (e) {
                case 'E':
                case 'e': out.push_back('\x1b'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 's': out.push_back(' '); break;
                default:
                    if (is_octal(e)) {
                        // Up to three octal digits, kept to the low eight bits. A digit 8 or 9
                        // has no octal value and stays a plain character.
                        int n = e - '0';
                        // The first digit is already in n and i stands after it, so at most two
                        // more are read: \033 goes 0, 3, 27, which is ESC.
                        for (int k = 0; k < 2 && i < value.size() && is_octal(value[i]); ++k, ++i)
                            n = n * 8 + (value[i] - '0');
                        out.push_back(static_cast<char>(n & 0xFF));
                    } else {
                        out.push_back(e);  // \\, \^, \, and any other character stand for themselves
                    }
            }
        } else if (c == '^') {
            if (i + 1 >= value.size()) break;
            // Keeping the low five bits gives the control character: ^[ is 0x5B, which becomes
            // 0x1B, another spelling of ESC.
            out.push_back(static_cast<char>(static_cast<unsigned char>(value[i + 1]) & 0x1F));
            i += 2;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

std::map<std::string, std::string> parse_infocmp_output(std::string_view output) {
    std::map<std::string, std::string> table;
    while (!output.empty()) {
        const std::size_t nl = output.find('\n');
        std::string_view line = output.substr(0, nl);
        // A last line without a newline empties the view, which ends the loop.
        output = nl == std::string_view::npos ? std::string_view() : output.substr(nl + 1);

        line = trim(line);
        while (!line.empty() && line.back() == ',') line.remove_suffix(1);
        // Boolean and numeric capabilities, such as am or cols#80, have no equals sign and are
        // passed over.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view name = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        // A percent sign introduces a parameter in terminfo, so such a value is a template and not
        // the fixed bytes a key sends. The test comes before decoding, while the notation is still
        // intact.
        if (value.find('%') != std::string_view::npos) continue;
        const std::string bytes = decode_terminfo_string(value);
        if (bytes.empty() || bytes.front() != '\x1b') continue;
        // The table is keyed by what follows ESC, so \E[7~ is stored as [7~. A value of ESC alone
        // leaves an empty string, which patch_esc_map skips.
        table[std::string(name)] = bytes.substr(1);
    }
    return table;
}

std::map<std::string, std::string> read_terminfo_sequences(ProcessRunner& runner) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return {};
    // -1 prints one capability per line, as the parser expects, and -x includes the extended
    // names, such as kLFT5, that the modified arrows need.
    const ProcessResult r = runner.run({"infocmp", "-1", "-x", term}, std::nullopt, INFOCMP_TIMEOUT);
    // An empty map adds nothing, so after a failure or a timeout the escape table simply keeps the
    // entries it has.
    if (r.status != ProcessResult::Status::Ok) return {};
    return parse_infocmp_output(r.out);
}

void patch_esc_map(EscMap& map, const std::map<std::string, std::string>& sequences) {
    for (const auto& [cap, code] : TERMINFO_KEY_CAPS) {
        auto it = sequences.find(std::string(cap));
        if (it == sequences.end() || it->second.empty()) continue;
        map.emplace(it->second, code);
    }
}

namespace {

// Never destroyed: a program that ends before a key needed the answer does not wait at exit
// for the command, which then ends on its own.
std::optional<std::future<std::map<std::string, std::string>>>& early_reading() {
    // The destructor of a future from std::async blocks until its task ends, which is why this
    // object is allocated and not deleted.
    static auto* reading = new std::optional<std::future<std::map<std::string, std::string>>>;
    return *reading;
}

// Raised by defer_esc_map_completion and lowered by the query that reads it, so one deferral leads
// to one completion.
bool g_completion_due = false;

}  // namespace

void start_reading_terminfo() {
    // Assigning over a future whose task still runs would wait for that task, so a second call
    // could block here.
    early_reading() = std::async(std::launch::async, [] {
        // Signals are for the main thread, whose waits they must cut short.
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        return read_terminfo_sequences(system_process_runner());
    });
}

std::map<std::string, std::string> Editor::_parse_terminfo_sequences() {
    // get() waits if the command is still running and leaves the future invalid, so the early
    // answer serves one call; a later call runs infocmp again on the calling thread.
    if (auto& early = early_reading(); early && early->valid()) return early->get();
    return read_terminfo_sequences(system_process_runner());
}

void Editor::_patch_esc_map_from_terminfo() { patch_esc_map(esc_map_, _parse_terminfo_sequences()); }

void defer_esc_map_completion() { g_completion_due = true; }

bool esc_map_completion_due() { return std::exchange(g_completion_due, false); }

}  // namespace quorbel
