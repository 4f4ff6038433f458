#include "bench_editor.hpp"
#include "fresh_process.hpp"
#include "editor/editor.hpp"
#include "support/editor_access.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

namespace {

using quorbel::Editor;

// Resident memory of this process, in bytes.
double resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0;
}

// A clipboard tool that gives the same text each time, or, when `vary`, that text with the
// number of the paste in front of every line, so that no line of one paste is like a line of
// another and none can be shared.
class FixedClipboard : public quorbel::ProcessRunner {
public:
    FixedClipboard(std::string text, bool vary) : text_(std::move(text)), vary_(vary) {}
    quorbel::ProcessResult run(const std::vector<std::string>&, std::optional<std::string>,
                               std::optional<std::chrono::milliseconds>, bool) override {
        quorbel::ProcessResult r;
        r.status = quorbel::ProcessResult::Status::Ok;
        r.exit_code = 0;
        if (vary_) {
            const std::string mark = std::to_string(++given_) + " ";
            r.out = mark;
            for (const char c : text_) {
                r.out += c;
                if (c == '\n') r.out += mark;
            }
        } else {
            r.out = text_;
        }
        bytes_given_ += r.out.size();
        return r;
    }
    double bytes_given() const { return static_cast<double>(bytes_given_); }

private:
    std::string text_;
    bool vary_;
    int given_ = 0;
    std::size_t bytes_given_ = 0;
};

// 200 pastes of 1,100 lines into a document of 1,000,000 words (44,000 lines), each with the
// frame's map. The first paste is the baseline of the last; the memory grown is set beside the
// size of the text pasted, its UTF-8 bytes as the clipboard gave them. Arg 0 pastes the same
// text every time, Arg 1 a different text each time. Measured in a process of its own: pages
// that earlier benchmarks left in this one would take in some of the growth unseen.
void BM_TwoHundredPastesIntoANovel(benchmark::State& state) {
    quorbel::bench::quiet_surroundings();
    for (auto _ : state)
        for (const auto& [key, value] : quorbel::bench::in_fresh_process("TwoHundredPastesProbe", std::to_string(state.range(0))))
            state.counters[key] = value;
}
BENCHMARK(BM_TwoHundredPastesIntoANovel)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The pastes themselves, run only in the fresh process that BM_TwoHundredPastesIntoANovel starts.
void two_hundred_pastes(benchmark::State& state, bool vary) {
    const std::u32string line = U"It was a dark and stormy night, and the rain fell in \u201Ctorrents\u201D over the sleeping "
                                U"town while the wind swept along";  // 23 words
    std::string piece;
    for (int i = 0; i < 1100; ++i)
        piece += "Pasted words of a chapter that came from elsewhere \u2014 \u201Cline " + std::to_string(i) + "\u201D\n";
    piece.pop_back();
    for (auto _ : state) {
        quorbel::bench::SizedScreen screen{40, 100};
        FixedClipboard clipboard(piece, vary);
        auto ed = std::make_unique<Editor>(screen, std::nullopt);
        quorbel::EditorAccess::_clipboard_runner(*ed) = &clipboard;
        quorbel::EditorAccess::_clipboard_env(*ed) = quorbel::env_of({});
        quorbel::EditorAccess::_doc(*ed).replace(0, 1, {std::vector<quorbel::Line>(44000, quorbel::Line(line)), {}, {}});
        ed->_set_cursor(22000, 10);
        ed->_build_screen_map();
        const double before = resident_bytes();
        double first = 0, last = 0;
        for (int i = 0; i < 200; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            ed->do_paste();
            benchmark::DoNotOptimize(ed->_build_screen_map().size());
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (i == 0) first = ms;
            last = ms;
        }
        const double grown = resident_bytes() - before;
        const double pasted = clipboard.bytes_given();
        quorbel::bench::report_to_parent({{"first_paste_ms", first},
                                          {"last_paste_ms", last},
                                          {"last_over_first", last / first},
                                          {"grown_MiB", grown / (1 << 20)},
                                          {"pasted_MiB", pasted / (1 << 20)},
                                          {"grown_over_pasted", grown / pasted}});
    }
}

const bool paste_probe_registered = [] {
    if (const char* arg = quorbel::bench::probe_arg())
        benchmark::RegisterBenchmark("TwoHundredPastesProbe", two_hundred_pastes, std::string(arg) != "0")->Iterations(1);
    return true;
}();

}  // namespace
