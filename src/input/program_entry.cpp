#include "input/program_entry.hpp"

#include "config/keys_file.hpp"
#include "core/curses_screen.hpp"
#include "core/termination.hpp"
#include "editor/editor.hpp"
#include "fonts/font_debug.hpp"
#include "input/exit_request.hpp"
#include "core/key_codes.hpp"
#include "input/key_debug.hpp"
#include "input/terminfo_keys.hpp"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

#include <langinfo.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace quorbel {

bool encoding_is_utf8(std::string_view codeset) {
    if (codeset.size() < 3) return false;
    for (std::size_t i = 0; i < 3; ++i)
        if ((codeset[i] | 0x20) != "utf"[i]) return false;
    return true;
}

void setup_locale() {
    std::setlocale(LC_ALL, "");
    // The C and POSIX locales report ASCII ("ANSI_X3.4-1968"), which is not UTF-8.
    if (encoding_is_utf8(nl_langinfo(CODESET))) return;
    for (const char* name : UTF8_LOCALE_FALLBACKS)
        if (std::setlocale(LC_ALL, name) != nullptr) return;
}

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine cl;
    for (const auto& a : args)
        if (a == "--font-debug") {
            cl.mode = CommandLine::Mode::font_debug;
            return cl;
        }
    for (const auto& a : args)
        if (a == "--key-debug") {
            cl.mode = CommandLine::Mode::key_debug;
            return cl;
        }
    if (!args.empty()) cl.path = args.front();
    return cl;
}

void set_default_escdelay() { setenv("ESCDELAY", "25", 0); }

namespace {

// Keys-file warnings are held while the screen is up and printed once it is restored.
KeysWarnings g_keys_warnings;

// After the exit command the shell prompt comes back on a clean terminal. `clear` writes to
// the program's own terminal, so it inherits all three standard streams.
void clear_screen() {
    char name[] = "clear";
    char* argv[] = {name, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "clear", nullptr, nullptr, argv, environ) != 0) return;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define QUORBEL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORBEL_LEAK_CHECKED 1
#endif
#endif
#ifdef QUORBEL_LEAK_CHECKED
constexpr bool FREE_AT_EXIT = true;
#else
constexpr bool FREE_AT_EXIT = false;
#endif

}  // namespace

void run_editor(Screen& stdscr, std::optional<std::string> filepath) {
    auto editor = std::make_unique<Editor>(stdscr, std::move(filepath));
    struct HandOver {
        Editor& editor;
        ~HandOver() { g_keys_warnings = editor._keys_warnings(); }
    } hand_over{*editor};
    try {
        editor->run();
    } catch (const ExitRequest&) {
        // The process ends next, and the system takes a novel's memory back whole, far faster
        // than it is freed a line at a time. Under the sanitizers it is freed, so that the leak
        // check still proves every line and segment let go.
        if (!FREE_AT_EXIT) static_cast<void>(editor.release());
    }
}

int program_main(int argc, char** argv) {
    setup_locale();
    const CommandLine cl = parse_command_line(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));

    if (cl.mode == CommandLine::Mode::font_debug) {
        std::cout << font_debug_report() << '\n' << std::flush;
        return 0;
    }

    set_default_escdelay();
    install_termination_handlers();
    if (cl.mode == CommandLine::Mode::edit) start_reading_terminfo();
    int status = 0;
    bool exit_command = false;
    try {
        CursesScreen screen;
        if (cl.mode == CommandLine::Mode::key_debug) {
            key_debug(screen);
        } else {
            run_editor(screen, cl.path);
            exit_command = true;
        }
    } catch (const ScreenInitError& e) {
        std::cerr << "quorbel: " << e.what() << '\n';
        return 1;
    } catch (const InputLost&) {
        // A termination signal also ends the key read this way; the signal itself ends the process below.
        if (pending_termination_signal() == 0) std::cerr << "quorbel: the terminal was lost\n";
        status = 1;
    } catch (const std::exception& e) {
        std::cerr << "quorbel: " << e.what() << '\n';
        status = 1;
    } catch (...) {
        std::cerr << "quorbel: unexpected failure\n";
        status = 1;
    }
    // The screen is restored by now, on every road out.
    if (exit_command) clear_screen();
    print_keys_warnings(g_keys_warnings);
    end_by_pending_termination_signal();
    return status;
}

}  // namespace quorbel
