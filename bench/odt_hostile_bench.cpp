// Opening packages made to cost far more than their size against opening a legitimate
// document at the document limit, each in a fresh process, in turn in one run: the CPU time
// and the peak memory of the hostile one as ratios of the legitimate one's.
#include "fresh_process.hpp"
#include "core/document_limit.hpp"
#include "formats/format_error.hpp"
#include "formats/odt_reader.hpp"
#include "formats/odt_writer.hpp"
#include "support/peak_memory.hpp"
#include "unit/formats/odt_fixture.hpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace quorbel;
using testing::deflate_member;
using testing::deflate_repeating;
using testing::zip_of;

// Prose in paragraphs of 22 words up to the limit, every tenth word bold, italic or both, a
// page break every 500 paragraphs: what the writer writes for a long novel.
DocumentContent prose_at_limit() {
    // The ten entries match the modulus in the loop below. As 7 and 10 share no factor, any ten
    // words in a row of one paragraph use each entry once.
    const std::u32string vocabulary[] = {U"the",     U"lantern", U"swung",   U"over", U"d\u00E9j\u00E0",
                                         U"harbour", U"and",     U"quietly", U"rain", U"against"};
    DocumentContent doc;
    // Emptied first so that the index p of the loop is also the paragraph's index in both lists
    // and in pagebreak_lines.
    doc.lines.clear();
    doc.fmt_lines.clear();
    std::size_t length = 0;
    // w runs on across paragraphs, so the styled words do not fall in the same places in each of
    // them.
    for (int p = 0, w = 0;; ++p) {
        std::u32string line;
        SpanList spans;
        for (int k = 0; k < 22; ++k, ++w) {
            if (!line.empty()) line += U' ';
            const int start = static_cast<int>(line.size());
            line += vocabulary[(w * 7 + p) % 10];
            // The style cycles through 1, 2 and 3: w = 3 gives 1, w = 13 gives 2, w = 23 gives 3
            // and w = 33 gives 1 again. The span runs from the word's first character to just past
            // its last.
            if (w % 10 == 3) spans.push_back({start, static_cast<int>(line.size()), 1 + (w / 10) % 3});
        }
        line += U'.';
        // The extra 1 is the line break that joins this paragraph to the one before; the first has
        // none.
        const std::size_t grown = length + line.size() + (p > 0 ? 1 : 0);
        // A paragraph that would pass the limit is dropped whole, before its page break is noted,
        // so no break points at a line that is not there.
        if (grown > DOCUMENT_MAX_CHARS) break;
        length = grown;
        if (p % 500 == 0) doc.pagebreak_lines.insert(p);
        doc.lines.push_back(std::move(line));
        doc.fmt_lines.push_back(std::move(spans));
    }
    return doc;
}

// Creates an empty file under a unique name and returns its path; the caller writes it and removes
// it. The descriptor is closed at once because only the name is needed.
std::string temp_path() {
    // mkstemps fills in the X's in place, so this has to be a writable array. The 4 passed to it
    // is the length of ".odt", which it leaves alone.
    char tmpl[] = "/tmp/quorbel-bench-XXXXXX.odt";
    ::close(::mkstemps(tmpl, 4));
    return tmpl;
}

// The legitimate document and every hostile package, written once for the whole run.
struct Packages {
    std::string legitimate;
    std::map<std::string, std::string> hostile;

    Packages() {
        legitimate = temp_path();
        const DocumentContent doc = prose_at_limit();
        // Has to come before the map below is built, since styles_after_body() reads this file
        // back.
        write_odt(DocumentLines(doc.lines, &doc.fmt_lines), legitimate, "", &doc.pagebreak_lines);

        // The @ marks where hostile markup goes. head ends inside the open paragraph, after "a",
        // and tail starts with "b" and closes it.
        const std::string content = testing::content_xml("<text:p>a@b</text:p>");
        const std::string head = content.substr(0, content.find('@')), tail = content.substr(content.find('@') + 1);
        // These two cut the paragraph out altogether, for shapes whose markup stands outside any
        // paragraph or brings its own. The 9 is the length of "</text:p>".
        const std::string outside = content.substr(0, content.find("<text:p>"));
        const std::string after = content.substr(content.find("</text:p>") + 9);
        const std::string styles = testing::styles_xml("@");
        // A cell shown 190,000 times: nearly the limit in characters, from a few bytes of markup.
        const std::string copies = R"(<table:table><table:table-row><table:table-cell table:number-columns-repeated="190000">)"
                                   "<text:p>" + std::string(100, 'x') + "</text:p></table:table-cell></table:table-row></table:table>";
        // The spans in deep are never closed: deep_nesting puts them after head and leaves tail
        // out, so the XML ends with 100,000 elements open.
        std::string deep, names, span_styles, style_run;
        for (int i = 0; i < 100'000; ++i) deep += "<text:span>";
        // No two of these elements share a name, so a table of names gains an entry for each of
        // them.
        for (int i = 0; i < 600'000; ++i) names += "<n" + std::to_string(i) + "/>";
        for (int i = 0; i < 200'000; ++i) span_styles += R"(<text:span text:style-name="s)" + std::to_string(i) + R"("/>)";
        // Just within the memory a tree may take.
        for (int i = 0; i < 47'000; ++i)
            style_run += R"(<style:style style:name="s)" + std::to_string(i) +
                         R"(" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>)";
        const auto one = [](testing::DeflatedMember m) { return zip_of({std::move(m)}); };
        // The keys are the shape names that the registration below lists. A shape listed there but
        // absent here makes at() throw in BM_HostileOdt.
        const std::map<std::string, std::string> made{
            {"comment", one(deflate_repeating("content.xml", head + "<!--", "x", 100, "-->" + tail))},
            {"attribute_value", one(deflate_repeating("content.xml", head + R"(<text:span text:style-name=")", "x", 300,
                                                      R"(">c</text:span>)" + tail))},
            {"element_name", one(deflate_repeating("content.xml", head + "<text:", "x", 100, "/>" + tail))},
            {"processing_instruction", one(deflate_repeating("content.xml", head + "<?pi ", "x", 100, "?>" + tail))},
            {"cdata", one(deflate_repeating("content.xml", outside + "<![CDATA[", "x", 1200, "]]>" + after))},
            {"markup_without_text", one(deflate_repeating("content.xml", head, "<text:span    />", 1200, tail))},
            {"markup_after_copies", one(deflate_repeating("content.xml", outside + copies + "<text:p>", "<text:span    />", 1200,
                                                          "</text:p>" + after))},
            {"many_attributes", one(deflate_repeating("content.xml", head + "<text:span", R"( abcd="")", 100, "/>" + tail))},
            {"deep_nesting", one(deflate_member("content.xml", head + deep))},
            {"many_names", one(deflate_member("content.xml", head + names + tail))},
            {"many_span_styles", one(deflate_member("content.xml", head + span_styles + tail))},
            {"many_styles", one(deflate_member("content.xml", testing::content_xml("<text:p>ab</text:p>", style_run)))},
            {"styles_xml_comment",
             zip_of({deflate_member("content.xml", testing::content_xml("<text:p>ab</text:p>")),
                     deflate_repeating("styles.xml", styles.substr(0, styles.find('@')) + "<!--", "x", 30,
                                       "-->" + styles.substr(styles.find('@') + 1))})},
            {"styles_xml_many_styles",
             zip_of({deflate_member("content.xml", testing::content_xml("<text:p>ab</text:p>")),
                     deflate_member("styles.xml", testing::styles_xml(style_run))})},
            {"styles_in_both_parts",
             zip_of({deflate_member("content.xml", testing::content_xml("<text:p>ab</text:p>", style_run)),
                     deflate_member("styles.xml", testing::styles_xml(style_run))})},
            {"styles_after_body", styles_after_body()},
        };
        for (const auto& [shape, bytes] : made) {
            const std::string path = temp_path();
            testing::write_file(path, bytes);
            hostile[shape] = path;
        }
    }
    ~Packages() {
        std::remove(legitimate.c_str());
        for (const auto& [shape, path] : hostile) std::remove(path.c_str());
    }

    // The legitimate document with its automatic styles moved after the body.
    std::string styles_after_body() const {
        // Relies on legitimate being written already, as this runs while the constructor is still
        // at work. The result holds content.xml alone, without the other members of the package.
        std::string content = testing::member(testing::read_file(legitimate), "content.xml");
        const std::size_t start = content.find("<office:automatic-styles>");
        const std::string end_tag = "</office:automatic-styles>";
        // Moved past the end tag, so that the element is cut out whole.
        const std::size_t end = content.find(end_tag) + end_tag.size();
        const std::string styles = content.substr(start, end - start);
        content.erase(start, end - start);
        // The body is looked up after the erase, which shifts everything behind the styles. The 14
        // is the length of "</office:body>".
        content.insert(content.find("</office:body>") + 14, styles);
        return zip_of({deflate_member("content.xml", content)});
    }
};

// Built on the first call, from BM_HostileOdt. The fresh processes do not register that benchmark,
// so they neither build the packages nor delete them on exit.
Packages& packages() {
    static Packages made;
    return made;
}

// Takes a copy because nth_element reorders it. The list must not be empty; {5, 1, 3} gives 3, and
// an even count gives the upper of the two middle values.
double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void BM_HostileOdt(benchmark::State& state, const std::string& shape) {
    // The first call writes all the packages, which happens here, before the timed loop.
    const std::string legitimate = packages().legitimate, hostile = packages().hostile.at(shape);
    // One untimed round before the first: the first process after a pause finds free pages cold.
    static const bool warm = !bench::in_fresh_process("HostileOdtProbe", legitimate).empty();
    benchmark::DoNotOptimize(warm);
    std::map<std::string, std::vector<double>> runs;
    for (auto _ : state) {
        // Three rounds of both sides in turn, so that a drift in the machine's speed falls on both
        // and one odd run does not decide the median.
        for (int k = 0; k < 3; ++k) {
            for (const auto& [side, path] : {std::pair{"legitimate", legitimate}, std::pair{"hostile", hostile}}) {
                for (const auto& [key, value] : bench::in_fresh_process("HostileOdtProbe", path))
                    runs[std::string(side) + "_" + key].push_back(value);
            }
        }
    }
    for (const auto& [key, values] : runs) state.counters[key] = median(values);
    // These names are a side joined to a key that probe() reports, and must change together with
    // it: looking up a missing counter creates one that is zero.
    state.counters["cpu_ratio"] = state.counters["hostile_cpu_ms"] / state.counters["legitimate_cpu_ms"];
    state.counters["memory_ratio"] = state.counters["hostile_peak_MiB"] / state.counters["legitimate_peak_MiB"];
}

// Runs before main. A fresh process gets a probe argument and stops at the first test, so it
// cannot start the comparison, and further processes, again.
const bool benchmarks_registered = [] {
    if (bench::probe_arg()) return true;
    for (const char* shape : {"comment", "attribute_value", "element_name", "processing_instruction", "cdata",
                              "markup_without_text", "markup_after_copies", "many_attributes", "deep_nesting",
                              "many_names", "many_span_styles", "many_styles", "styles_xml_comment",
                              "styles_xml_many_styles", "styles_in_both_parts", "styles_after_body"})
        benchmark::RegisterBenchmark((std::string("BM_HostileOdt/") + shape).c_str(), BM_HostileOdt, std::string(shape))
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

// User and system time of the whole process so far, so callers subtract two readings. System time
// matters here because taking fresh memory is partly paid for in the kernel.
double cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Run only in the fresh processes that BM_HostileOdt starts: opens the package and reports
// the CPU time and the memory it took, and whether it was refused.
void probe(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        // What the process already held is subtracted from the peak below, leaving the growth due
        // to opening the package.
        const double start = static_cast<double>(testing::reset_peak_memory());
        const double cpu = cpu_seconds();
        double refused = 0;
        // A refusal is a valid outcome: its cost up to the throw is still reported. Exceptions of
        // other types are not caught here.
        try {
            // The document is a temporary that dies at the end of this statement, so freeing it
            // counts towards the CPU time.
            benchmark::DoNotOptimize(read_odt_body(path).lines.size());
        } catch (const FormatError&) {
            refused = 1;
        }
        // Read before the peak is queried, so that the query is not charged to the opening.
        const double took = cpu_seconds() - cpu;
        const double peak = static_cast<double>(testing::peak_memory()) - start;
        bench::report_to_parent({{"cpu_ms", took * 1e3}, {"peak_MiB", peak / (1 << 20)}, {"refused", refused}});
    }
}

// The counterpart of the registration above: it acts only when there is a probe argument, the path
// of the package to open.
const bool probe_registered = [] {
    if (const char* path = bench::probe_arg())
        benchmark::RegisterBenchmark("HostileOdtProbe", probe, std::string(path))->Iterations(1);
    return true;
}();

}  // namespace
