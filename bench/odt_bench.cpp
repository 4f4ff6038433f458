#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "formats/odt_reader.hpp"
#include "formats/odt_writer.hpp"

namespace {

// About a novel: 100,000 words in 3,000 paragraphs, every tenth word bold or italic, a
// chapter break every hundred paragraphs.
struct Novel {
    quorbel::DocumentContent doc;
    std::string path;

    Novel() {
        const std::u32string words[] = {U"the", U"lantern", U"swung", U"over", U"d\u00E9j\u00E0", U"harbour", U"and", U"quietly"};
        doc.lines.assign(3000, {});
        doc.fmt_lines.assign(3000, {});
        int w = 0;
        for (int p = 0; p < 3000; ++p) {
            auto& line = doc.lines[p];
            for (int k = 0; k < 34 && w < 100000; ++k, ++w) {
                if (!line.empty()) line += U' ';
                const int start = static_cast<int>(line.size());
                line += words[w % 8];
                if (w % 10 == 3) doc.fmt_lines[p].push_back({start, static_cast<int>(line.size()), 1 + (w / 10) % 3});
            }
            if (p % 100 == 0) doc.pagebreak_lines.insert(p);
        }
        char tmpl[] = "/tmp/quorbel-bench-XXXXXX.odt";
        const int fd = ::mkstemps(tmpl, 4);
        ::close(fd);
        path = tmpl;
        quorbel::write_odt(doc.lines, path, "", &doc.fmt_lines, &doc.pagebreak_lines);
    }
    ~Novel() { std::remove(path.c_str()); }
};

Novel& novel() {
    static Novel n;
    return n;
}

void BM_WriteNovelOdt(benchmark::State& state) {
    Novel& n = novel();
    for (auto _ : state) quorbel::write_odt(n.doc.lines, n.path, n.path, &n.doc.fmt_lines, &n.doc.pagebreak_lines);
}
BENCHMARK(BM_WriteNovelOdt)->Unit(benchmark::kMillisecond);

void BM_ReadNovelOdt(benchmark::State& state) {
    Novel& n = novel();
    for (auto _ : state) benchmark::DoNotOptimize(quorbel::read_odt_body(n.path));
}
BENCHMARK(BM_ReadNovelOdt)->Unit(benchmark::kMillisecond);

}  // namespace
