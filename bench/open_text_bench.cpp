// Opening a text file of very many short lines against what no reader can beat, measured in
// the same run: reading the file, decoding it and showing its first screen.
#include "bench_editor.hpp"
#include "fresh_process.hpp"
#include "core/utf8.hpp"
#include "document/document.hpp"
#include "editor/editor.hpp"
#include "files/document_reader.hpp"
#include "formats/file_bytes.hpp"
#include "support/peak_memory.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace quorbel;
using Clock = std::chrono::steady_clock;

constexpr int ROWS = 40, COLS = 100;

// `n` lines of one short word each (about four characters), as a word list or a log has them,
// an accented letter and an apostrophe among them.
struct ShortLines {
    std::string path;

    explicit ShortLines(int n) {
        const char* words[] = {"rain", "the", "over", "lamp", "caf\xC3\xA9", "it\xE2\x80\x99s", "sea", "dusk"};
        std::string text;
        for (int i = 0; i < n; ++i) {
            text += words[(i * 7 + i / 8) % 8];
            text += '\n';
        }
        char tmpl[] = "/tmp/quorbel-bench-XXXXXX.txt";
        ::close(::mkstemps(tmpl, 4));
        path = tmpl;
        std::ofstream(path, std::ios::binary) << text;
    }
    ~ShortLines() { std::remove(path.c_str()); }
};

ShortLines& short_lines(int n) {
    static ShortLines made(n);
    return made;
}

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Reads and decodes the whole file and gives an editor only the lines of its first screen:
// the least any program that shows the file must do. Returns the seconds taken, leaving out
// the editor's clean-up.
double read_decode_and_show_first_screen(const std::string& path) {
    const auto t0 = Clock::now();
    LineBlock first;
    std::u32string line;
    read_file_blocks(path, std::numeric_limits<std::size_t>::max(), [&](std::string_view block) {
        const std::u32string text = utf8_decode(block);
        benchmark::DoNotOptimize(text.data());
        for (char32_t c : text) {
            if (first.lines.size() >= ROWS) break;
            if (c != U'\n') {
                line += c;
                continue;
            }
            first.lines.emplace_back(line);
            line.clear();
        }
    });
    bench::SizedScreen screen{ROWS, COLS};
    Editor ed(screen, std::nullopt);
    ed._apply_change(0, 1, std::move(first));
    ed.draw();
    return seconds_since(t0);
}

void BM_OpenShortLines(benchmark::State& state) {
    bench::quiet_surroundings();
    const int n = static_cast<int>(state.range(0));
    const std::string path = short_lines(n).path;
    // The first editor in a fresh HOME writes the settings and keys files and waits for the
    // disk: no part of opening, and it would fall on whichever side of the ratio runs first.
    {
        bench::SizedScreen screen{ROWS, COLS};
        Editor first(screen, std::nullopt);
    }
    // One untimed round first: the first process after a pause finds the machine's free pages
    // cold, which costs the side that takes fresh memory, the open, far more than the baseline.
    for (const char* probe : {"OpenShortLinesBaseline", "OpenShortLinesDocument", "OpenShortLinesEditor"})
        bench::in_fresh_process(probe, path);
    // Every figure is taken in a process of its own, so that none starts on pages or pooled
    // lines that another one freed, and is the median of five such runs: fresh pages cost the
    // open far more than the baseline, and their cost swings between runs.
    std::map<std::string, std::vector<double>> runs;
    for (auto _ : state)
        for (int k = 0; k < 5; ++k)
            for (const char* probe : {"OpenShortLinesBaseline", "OpenShortLinesDocument", "OpenShortLinesEditor"})
                for (const auto& [key, value] : bench::in_fresh_process(probe, path)) runs[key].push_back(value);
    for (auto& [key, values] : runs) {
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
        state.counters[key] = values[values.size() / 2];
    }
    state.counters["ratio"] = state.counters["open_ms"] / state.counters["baseline_ms"];
}
BENCHMARK(BM_OpenShortLines)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The probes of BM_OpenShortLines, run only in the fresh processes that it starts.
void baseline_probe(benchmark::State& state, const std::string& path) {
    for (auto _ : state) bench::report_to_parent({{"baseline_ms", read_decode_and_show_first_screen(path) * 1e3}});
}

// The document alone: the file read into lines.
void document_probe(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        const double start = static_cast<double>(testing::reset_peak_memory());
        const auto t0 = Clock::now();
        const Document doc(read_document(path));
        const double took = seconds_since(t0);
        const double peak = static_cast<double>(testing::peak_memory()) - start;
        bench::report_to_parent({{"document_ms", took * 1e3}, {"document_bytes_per_line", peak / doc.size()}});
    }
}

// The editor opening the file and drawing its first frame, without its clean-up.
void editor_probe(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        const double start = static_cast<double>(testing::reset_peak_memory());
        const auto t0 = Clock::now();
        bench::SizedScreen screen{ROWS, COLS};
        Editor ed(screen, path);
        ed.draw();
        const double took = seconds_since(t0);
        const double peak = static_cast<double>(testing::peak_memory()) - start;
        bench::report_to_parent(
            {{"open_ms", took * 1e3}, {"peak_MiB", peak / (1 << 20)}, {"bytes_per_line", peak / ed._doc().size()}});
    }
}

const bool probes_registered = [] {
    if (const char* path = bench::probe_arg()) {
        benchmark::RegisterBenchmark("OpenShortLinesBaseline", baseline_probe, std::string(path))->Iterations(1);
        benchmark::RegisterBenchmark("OpenShortLinesDocument", document_probe, std::string(path))->Iterations(1);
        benchmark::RegisterBenchmark("OpenShortLinesEditor", editor_probe, std::string(path))->Iterations(1);
    }
    return true;
}();

}  // namespace
