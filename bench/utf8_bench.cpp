/*
 * Times UTF-8 decoding of one line that mixes ASCII with multi-byte sequences.
 */
#include "core/utf8.hpp"

#include <benchmark/benchmark.h>

static void BM_Utf8DecodeLine(benchmark::State& state) {
    std::string line;
    // 19 bytes a round: 380 in all, decoding to 300 code points.
    for (int i = 0; i < 20; ++i) line += "Der Fu\xC3\x9F\xC3\xA4nger \xE2\x80\x94 ";
    for (auto _ : state) benchmark::DoNotOptimize(quorbel::utf8_decode(line));
}
BENCHMARK(BM_Utf8DecodeLine);
