// Opening and saving a novel, each against a baseline measured in the same run: the bare
// inflate-and-parse or deflate that no reader or writer can beat, and for memory the text
// itself. Figures are ratios, reported as counters.
#include "bench_editor.hpp"
#include "fresh_process.hpp"
#include "editor/editor.hpp"
#include "formats/odt_package.hpp"
#include "formats/odt_reader.hpp"
#include "formats/odt_writer.hpp"
#include "formats/text_file.hpp"
#include "core/utf8.hpp"
#include "support/peak_memory.hpp"
#include "unit/formats/odt_fixture.hpp"
#include "support/editor_access.hpp"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace quorbel;
using Clock = std::chrono::steady_clock;

// `words` words in paragraphs of 22 or 23 (a 1,000,000-word novel has 44,000), every tenth
// word bold, italic or both, a chapter break every 500 paragraphs.
struct Novel {
    DocumentContent doc;
    std::string path;
    std::size_t text_bytes = 0;

    explicit Novel(int words) {
        // Curly quotes, an apostrophe and a dash, as prose has them: most paragraphs hold a
        // character above U+00FF.
        const std::u32string vocabulary[] = {U"the",     U"lantern", U"swung",         U"over",              U"d\u00E9j\u00E0",
                                             U"harbour", U"and",     U"it\u2019s", U"\u201Crain\u201D", U"sea\u2014and"};
        doc.lines.clear();
        doc.fmt_lines.clear();
        const int paragraphs = words / 1000 * 44;
        for (int p = 0, w = 0; p < paragraphs; ++p) {
            std::u32string line;
            SpanList spans;
            const int n = (words - w) / (paragraphs - p);
            for (int k = 0; k < n; ++k, ++w) {
                if (!line.empty()) line += U' ';
                const int start = static_cast<int>(line.size());
                line += vocabulary[(w * 7 + p) % 10];
                if (w % 10 == 3) spans.push_back({start, static_cast<int>(line.size()), 1 + (w / 10) % 3});
            }
            line += U'.';
            if (p % 500 == 0) doc.pagebreak_lines.insert(p);
            doc.lines.push_back(std::move(line));
            doc.fmt_lines.push_back(std::move(spans));
        }
        char tmpl[] = "/tmp/quorbel-bench-XXXXXX.odt";
        ::close(::mkstemps(tmpl, 4));
        path = tmpl;
        write_odt(DocumentLines(doc.lines, &doc.fmt_lines), path, "", &doc.pagebreak_lines);
        std::u32string buffer;
        for (const auto& line : doc.lines) text_bytes += utf8_encode(line.contiguous(buffer)).size() + 1;
    }
    ~Novel() { std::remove(path.c_str()); }
};

Novel& novel(int words) {
    static std::map<int, std::unique_ptr<Novel>> made;
    auto& n = made[words];
    if (!n) n = std::make_unique<Novel>(words);
    return *n;
}

double seconds(const std::function<void()>& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Inflates content.xml and runs expat over it with empty handlers: what any reader pays.
void inflate_and_parse(const std::string& path) {
    const auto zip = open_package(path);
    XML_Parser p = XML_ParserCreateNS(nullptr, '\x1F');
    XML_SetElementHandler(p, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(p, [](void*, const XML_Char*, int) {});
    zip->read_chunks(*zip->find("content.xml"), ODT_MAX_CONTENT_SIZE, [&](std::string_view chunk) {
        XML_Parse(p, chunk.data(), static_cast<int>(chunk.size()), 0);
    });
    XML_Parse(p, nullptr, 0, 1);
    XML_ParserFree(p);
}

// Deflates the bytes at zlib's level 6, as the writer does: what any writer pays.
std::string deflate_level6(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    deflateEnd(&z);
    out.resize(z.total_out);
    return out;
}

// The same, then written to disk durably, as a save must: what any writer pays on this disk.
void deflate_and_write(const std::string& data, const std::string& path) {
    const std::string packed = deflate_level6(data);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, packed.data(), packed.size()));
    ::fsync(fd);
    ::close(fd);
}

void BM_OpenOdt(benchmark::State& state) {
    Novel& n = novel(static_cast<int>(state.range(0)));
    double base = 0, open = 0;
    for (auto _ : state) {
        base += seconds([&] { inflate_and_parse(n.path); });
        // Opening ends with the document in hand; freeing it is no part of it.
        const auto t0 = Clock::now();
        const DocumentContent doc = read_odt_body(n.path);
        open += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(doc.lines.size());
    }
    state.counters["baseline_ms"] = base * 1e3 / static_cast<double>(state.iterations());
    state.counters["open_ms"] = open * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = open / base;
}
BENCHMARK(BM_OpenOdt)->Arg(100'000)->Arg(500'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveOdt(benchmark::State& state) {
    Novel& n = novel(static_cast<int>(state.range(0)));
    const std::string content = testing::member(testing::read_file(n.path), "content.xml");
    const std::string dest = n.path + ".saved.odt", plain = n.path + ".deflated", copy = n.path + ".copy.odt";
    double base = 0, durable = 0, fresh = 0, resave = 0, cold = 0;
    for (auto _ : state) {
        base += seconds([&] { benchmark::DoNotOptimize(deflate_level6(content)); });
        durable += seconds([&] { deflate_and_write(content, plain); });
        std::remove(dest.c_str());
        fresh += seconds([&] { write_odt(DocumentLines(n.doc.lines, &n.doc.fmt_lines), dest, "", &n.doc.pagebreak_lines); });
        // Over the package just written, whose frame the writer remembers.
        resave += seconds([&] { write_odt(DocumentLines(n.doc.lines, &n.doc.fmt_lines), dest, dest, &n.doc.pagebreak_lines); });
        // Over a package this process did not just write, as the first save after opening one:
        // its frame is read from the file.
        std::filesystem::copy_file(n.path, copy, std::filesystem::copy_options::overwrite_existing);
        cold += seconds([&] { write_odt(DocumentLines(n.doc.lines, &n.doc.fmt_lines), copy, copy, &n.doc.pagebreak_lines); });
    }
    std::remove(dest.c_str());
    std::remove(plain.c_str());
    std::remove(copy.c_str());
    const auto per = [&](double s) { return s * 1e3 / static_cast<double>(state.iterations()); };
    state.counters["baseline_ms"] = per(base);
    state.counters["durable_baseline_ms"] = per(durable);
    state.counters["save_ms"] = per(fresh);
    state.counters["resave_ms"] = per(resave);
    state.counters["cold_resave_ms"] = per(cold);
    state.counters["ratio"] = fresh / base;
    state.counters["resave_ratio"] = resave / base;
    state.counters["cold_resave_ratio"] = cold / base;
    state.counters["durable_ratio"] = fresh / durable;
    state.counters["durable_resave_ratio"] = resave / durable;
    state.counters["durable_cold_resave_ratio"] = cold / durable;
}
BENCHMARK(BM_SaveOdt)->Arg(100'000)->Arg(500'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveTxt(benchmark::State& state) {
    Novel& n = novel(static_cast<int>(state.range(0)));
    const std::string dest = n.path + ".txt", plain = n.path + ".plain.txt";
    double base = 0, save = 0;
    for (auto _ : state) {
        // The same bytes, encoded and written durably, as the atomic writer must.
        base += seconds([&] {
            std::string bytes;
            std::u32string buffer;
            for (std::size_t i = 0; i < n.doc.lines.size(); ++i) {
                if (i > 0) bytes += '\n';
                bytes += utf8_encode(n.doc.lines[i].contiguous(buffer));
            }
            const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
            ::fsync(fd);
            ::close(fd);
        });
        save += seconds([&] { write_text_file(DocumentLines(n.doc.lines), dest); });
    }
    std::remove(dest.c_str());
    std::remove(plain.c_str());
    state.counters["baseline_ms"] = base * 1e3 / static_cast<double>(state.iterations());
    state.counters["save_ms"] = save * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = save / base;
}
BENCHMARK(BM_SaveTxt)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The editor opening the novel (lines, spans, screen map, word count, first frame), then
// saving it: its peak memory after opening against the text's size in UTF-8, and its peak
// during the save against its memory before. Measured in a fresh process, which holds no page
// of this one.
void BM_OdtMemory(benchmark::State& state) {
    Novel& n = novel(static_cast<int>(state.range(0)));
    const double text = static_cast<double>(n.text_bytes);
    for (auto _ : state)
        for (const auto& [key, value] : bench::in_fresh_process("OdtMemoryProbe", n.path)) state.counters[key] = value;
    state.counters["text_MiB"] = text / (1 << 20);
    state.counters["open_vs_text"] = state.counters["open_peak_MiB"] * (1 << 20) / text;
}
BENCHMARK(BM_OdtMemory)->Arg(500'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The probe of BM_OdtMemory, run only in the fresh process that it starts.
void odt_memory_probe(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        bench::quiet_surroundings();
        bench::SizedScreen screen{40, 100};
        const double start = static_cast<double>(testing::reset_peak_memory());
        Editor ed(screen, path);
        ed.draw();
        const double opened = static_cast<double>(testing::peak_memory()) - start;
        const double before = static_cast<double>(testing::reset_peak_memory());
        quorbel::EditorAccess::filepath(ed) = path + ".saved.odt";
        ed.do_save();
        const double during = static_cast<double>(testing::peak_memory());
        std::remove(ed.filepath()->c_str());
        bench::report_to_parent({{"open_peak_MiB", opened / (1 << 20)},
                                 {"before_save_MiB", before / (1 << 20)},
                                 {"save_peak_vs_before", during / before}});
    }
}

const bool probe_registered = [] {
    if (const char* path = bench::probe_arg())
        benchmark::RegisterBenchmark("OdtMemoryProbe", odt_memory_probe, std::string(path))->Iterations(1);
    return true;
}();

}  // namespace
