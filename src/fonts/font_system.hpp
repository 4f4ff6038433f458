// Everything outside the program that font zoom touches, gathered so that tests (and the
// test binary as a whole) can replace it: no test ever changes a real terminal's font.
#pragma once

#include "core/subprocess.hpp"
#include "fonts/console_device.hpp"
#include "fonts/environment.hpp"
#include "fonts/tty_port.hpp"

#include <string>
#include <vector>

namespace quorbel {

struct FontSystem {
    Env env;
    ProcessRunner* runner;
    TtyPort* tty;
    ConsoleDevice* console;
    std::vector<std::string> font_dirs;  // where the console font scan looks
};

// The real process environment, runner, /dev/tty and console. The font directories are
// CONSOLE_FONT_DIRS unless QUORBEL_CONSOLE_FONT_DIRS gives a colon-separated list
// (end-to-end tests point it at generated fonts).
FontSystem system_font_system();

// The font system the editor and the diagnostic use: the installed one, else the real one.
const FontSystem& font_system();
// Installs sys (nullptr: back to the real one) and gives the one installed before.
const FontSystem* install_font_system(const FontSystem* sys);

}  // namespace quorbel
