// Opening a text file of very many short lines against what no reader can beat, measured in
// the same run: reading the file, decoding it and showing its first screen.
#include "bench_editor.hpp"
#include "in_child.hpp"
#include "core/utf8.hpp"
#include "editor/document.hpp"
#include "editor/editor.hpp"
#include "files/document_reader.hpp"
#include "formats/file_bytes.hpp"
#include "support/peak_memory.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

namespace {

using namespace quorbel;
using Clock = std::chrono::steady_clock;

constexpr int ROWS = 40, COLS = 100;

// `n` lines of one short word each (about four characters), as a word list or a log has them.
struct ShortLines {
    std::string path;

    explicit ShortLines(int n) {
        const char* words[] = {"rain", "the", "over", "lamp", "caf\u00C3\u00A9", "quiet", "sea", "dusk"};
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

// The editor opening the file and drawing its first frame, without its clean-up.
double open_and_show(const std::string& path) {
    const auto t0 = Clock::now();
    bench::SizedScreen screen{ROWS, COLS};
    Editor ed(screen, path);
    ed.draw();
    return seconds_since(t0);
}

// The document alone: the file read into lines.
double read_into_document(const std::string& path) {
    const auto t0 = Clock::now();
    const Document doc(read_document(path));
    benchmark::DoNotOptimize(doc.size());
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
    double base = 0, open = 0, document = 0;
    for (auto _ : state) {
        base += read_decode_and_show_first_screen(path);
        document += read_into_document(path);
        open += open_and_show(path);
    }
    // Memory in a process of its own: lines that this one freed wait in its pools for reuse.
    bench::Report got = bench::in_fresh_process("OpenShortLinesEditorMemory", path);
    got.merge(bench::in_fresh_process("OpenShortLinesDocumentMemory", path));
    for (const auto& [k, v] : got) state.counters[k] = v;
    const double runs = static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = base * 1e3 / runs;
    state.counters["open_ms"] = open * 1e3 / runs;
    state.counters["document_ms"] = document * 1e3 / runs;
    state.counters["ratio"] = open / base;
}
BENCHMARK(BM_OpenShortLines)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The memory figures of BM_OpenShortLines, run only in the fresh processes that it starts:
// the document alone, or the whole editor with its first frame.
void document_memory(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        const double start = static_cast<double>(testing::reset_peak_memory());
        const Document doc(read_document(path));
        const double peak = static_cast<double>(testing::peak_memory()) - start;
        bench::report_to_parent({{"document_bytes_per_line", peak / doc.size()}});
    }
}

void editor_memory(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        const double start = static_cast<double>(testing::reset_peak_memory());
        bench::SizedScreen screen{ROWS, COLS};
        Editor ed(screen, path);
        ed.draw();
        const double peak = static_cast<double>(testing::peak_memory()) - start;
        bench::report_to_parent({{"peak_MiB", peak / (1 << 20)}, {"bytes_per_line", peak / ed._doc.size()}});
    }
}

const bool memory_probes_registered = [] {
    if (const char* path = bench::probe_arg()) {
        benchmark::RegisterBenchmark("OpenShortLinesDocumentMemory", document_memory, std::string(path))->Iterations(1);
        benchmark::RegisterBenchmark("OpenShortLinesEditorMemory", editor_memory, std::string(path))->Iterations(1);
    }
    return true;
}();

}  // namespace
