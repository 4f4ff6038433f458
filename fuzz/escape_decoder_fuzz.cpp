// Feeds arbitrary bytes to the escape-sequence decoder as keys typed on a terminal, the byte
// 0xFF (which no UTF-8 terminal sends) standing for a pause. Every byte must be read in the
// end: none is left handed back, and each key read takes at least one byte.
#include "editor/editor.hpp"
#include "core/key_codes.hpp"
#include "support/memory_screen.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Terminal {
    quorbel::test::MemoryScreen screen{24, 80};
    quorbel::Editor ed{screen, std::nullopt};
};

Terminal* terminal = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The editor reads and writes its settings under HOME: a scratch one, gone at exit.
    std::string home = (std::filesystem::temp_directory_path() / "quorbel-fuzz-XXXXXX").string();
    if (::mkdtemp(home.data()) == nullptr) std::abort();
    ::setenv("HOME", home.c_str(), 1);
    static const std::string remove_at_exit = home;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(remove_at_exit, ec);
    });
    static Terminal t;
    terminal = &t;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorbel;
    Terminal& t = *terminal;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < size; ++i) {
        t.screen.push(data[i] == 0xFF ? NO_KEY : data[i]);
        if (data[i] != 0xFF) ++bytes;
    }
    std::size_t keys = 0;
    try {
        for (;;) {
            const int key = t.ed._read_key();
            if (key != NO_KEY) ++keys;
            if (key < NO_KEY) std::abort();
        }
    } catch (const InputLost&) {
    }
    if (!t.ed._pushed_back_bytes().empty() || !t.screen.input.empty() || keys > bytes) std::abort();
    return 0;
}
