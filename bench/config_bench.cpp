#include "config/settings.hpp"

#include <benchmark/benchmark.h>

#include <string>

// Reading a settings file of many distinct keys; the two sizes show that the cost grows with
// the file, not with the square of its keys.
static void BM_ReadSettingsKeys(benchmark::State& state) {
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i) text += "key" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    for (auto _ : state) benchmark::DoNotOptimize(quorbel::parse_settings_text(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadSettingsKeys)->Arg(6000)->Arg(60000)->Complexity(benchmark::oN);
