// The editor as a writer meets it: the real binary on a pseudo-terminal, opened, typed into and
// saved, timed from the keys sent to the screen that shows the result, beside floors and peers
// measured in the same run. It only reports; nothing in it fails on a slow machine.
//
//   quorbel_outside            short settings: smaller texts, few runs (the benchmark pass)
//   quorbel_outside --full     a novel of 1,000,000 words, paragraphs of 1M and 5M characters
//   options: --runs N, --binary PATH, --term NAME, --no-peers
#include "core/utf8.hpp"
#include "outside/corpus.hpp"
#include "outside/floors.hpp"
#include "outside/measures.hpp"
#include "outside/programs.hpp"
#include "outside/report.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace quorbel::outside;
namespace fs = std::filesystem;

struct Settings {
    bool full = false;
    int runs = 3;
    std::size_t novel_words = 100'000;
    std::vector<std::size_t> cjk_chars = {200'000, 1'000'000};
    int keys = 6;  // after the first, an even number: see add_keys
    std::size_t paste_chars = 8'000;
    std::string binary;
    std::string term = "xterm-256color";
    bool peers = true;
    int rows = 40, cols = 100;
    std::chrono::seconds limit{120};
};

std::optional<Settings> parse(int argc, char** argv) {
    Settings s;
    s.binary = (fs::read_symlink("/proc/self/exe").parent_path() / "quorbel").string();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--full") {
            s.full = true;
            s.runs = 5;
            s.novel_words = 1'000'000;
            s.cjk_chars = {1'000'000, 5'000'000};
            s.keys = 10;
            s.limit = std::chrono::seconds(300);
        } else if (arg == "--runs") {
            s.runs = std::max(1, std::atoi(value().c_str()));
        } else if (arg == "--binary") {
            s.binary = value();
        } else if (arg == "--term") {
            s.term = value();
        } else if (arg == "--no-peers") {
            s.peers = false;
        } else {
            return std::nullopt;
        }
    }
    return s;
}

std::string grouped(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

std::u32string first_words(const std::u32string& line, int words) {
    std::size_t end = 0;
    for (int w = 0; w < words && end != std::u32string::npos; ++w) end = line.find(U' ', end + 1);
    return line.substr(0, end);
}

// The scratch folder of the run, with HOME inside; gone when the run ends, however it ends.
struct Scratch {
    fs::path dir;
    Scratch() {
        std::string tmpl = (fs::temp_directory_path() / "quorbel-outside-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a scratch folder");
        dir = tmpl;
        fs::create_directory(dir / "home");
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

// The first key after opening apart, and the mean of the keys after it: at the start of a
// paragraph of wide characters every other key costs more, as the rows after it shift by a
// character and then fall back into step, so a median of the keys would land on either side.
void add_keys(Report& report, const std::string& key, Column column, const std::vector<double>& ms) {
    report.add("first_" + key, column, ms.front());
    report.add(key, column, std::accumulate(ms.begin() + 1, ms.end(), 0.0) / static_cast<double>(ms.size() - 1));
}

// Runs a peer's measure; a peer that stalls or fails is reported so and left out from then on.
void peer(Report& report, const std::string& key, Column column, const std::function<void()>& measure) {
    if (report.stalled(key, column)) return;
    try {
        measure();
    } catch (const std::exception& e) {
        report.stall(key, column);
        std::cerr << "note: " << (column == Column::nano ? "nano" : "vim") << " stalled at " << key << ": " << e.what() << "\n";
    }
}

int run(const Settings& settings) {
    std::setlocale(LC_ALL, "C.UTF-8");
    if (::access(settings.binary.c_str(), X_OK) != 0) {
        std::cerr << "no program at " << settings.binary << " (give it with --binary)\n";
        return 1;
    }
    const Scratch scratch;
    const Bench bench(scratch.path("home"), settings.term, settings.rows, settings.cols, settings.limit);

    // The texts.
    const Novel novel = make_novel(settings.novel_words);
    const std::string novel_txt = scratch.path("novel.txt"), novel_odt = scratch.path("novel.odt");
    write_text_file(novel_txt, novel.lines);
    write_odt_file(novel_odt, novel);
    const std::u32string opening = novel_opening(novel), chapter = novel.lines[0];
    const std::vector<std::u32string> ten = ten_lines();
    const Document ten_doc{scratch.path("ten.txt"), first_words(ten[0], 3), first_words(ten[0], 3)};
    write_text_file(ten_doc.path, ten);
    std::vector<std::pair<std::string, Document>> cjk_docs;  // by their row in the report
    for (const std::size_t chars : settings.cjk_chars) {
        const std::u32string para = cjk_paragraph(chars);
        const std::string name = "cjk_" + std::to_string(chars);
        cjk_docs.push_back({"key_" + name, {scratch.path(name + ".txt"), para.substr(0, 4), para.substr(0, 4)}});
        write_text_file(cjk_docs.back().second.path, {para, ten[0]});
    }
    std::string paste = quorbel::utf8_encode(paste_text(settings.paste_chars));
    std::replace(paste.begin(), paste.end(), '\n', '\r');  // Enter, as a terminal sends a pasted line break
    const std::string txt_bytes = read_file(novel_txt), odt_bytes = read_file(novel_odt);
    const std::string content_xml = package_member(novel_odt, "content.xml");

    std::vector<std::pair<Column, Program>> programs = {{Column::ours, ours(settings.binary)}};
    if (settings.peers) {
        if (auto p = nano()) programs.push_back({Column::nano, *p});
        if (auto p = vim()) programs.push_back({Column::vim, *p});
    }
    const auto each_program = [&](Report& report, const std::string& key, const std::function<void(Column, const Program&)>& f) {
        for (const auto& [column, program] : programs) {
            if (column == Column::ours)
                f(column, program);
            else
                peer(report, key, column, [&] { f(column, program); });
        }
    };

    const std::string words = grouped(settings.novel_words);
    Report report;
    report.declare("open_odt", "open a " + words + "-word .odt to the first screen and quit, whole process", Unit::ms,
                   "inflate + expat of content.xml");
    report.declare("open_txt", "open a " + words + "-word .txt to the first screen and quit, whole process", Unit::ms,
                   "read + UTF-8 decode");
    report.declare("fixed", "start and quit on a 10-line file", Unit::ms, "/bin/true on a terminal");
    report.declare("paste", grouped(settings.paste_chars) + " characters arriving at once into a 10-line file, until the screen settles",
                   Unit::ms, "cat echoing them");
    report.declare("key_ten", "a key in a 10-line file", Unit::ms, "cat echoing it");
    for (const std::size_t chars : settings.cjk_chars)
        report.declare("key_cjk_" + std::to_string(chars),
                       "a key at the start of a " + grouped(chars) + "-character Chinese/Japanese paragraph", Unit::ms,
                       "a key in the 10-line file");
    report.declare("first_key_ten", "the first key after opening, in a 10-line file", Unit::ms, "cat echoing it");
    for (const std::size_t chars : settings.cjk_chars)
        report.declare("first_key_cjk_" + std::to_string(chars),
                       "the first key after opening, at the start of the " + grouped(chars) + "-character paragraph", Unit::ms,
                       "a key in the 10-line file");
    report.declare("save_txt", ".txt save of the " + words + "-word novel", Unit::ms, "write + fsync of the same bytes");
    report.declare("resave_txt", ".txt re-save after a key", Unit::ms, "write + fsync of the same bytes");
    report.declare("save_odt", ".odt save of the " + words + "-word novel", Unit::ms, "deflate + write + fsync");
    report.declare("resave_odt", ".odt re-save after a key", Unit::ms, "deflate + write + fsync");
    report.declare("peak_txt", "peak memory during the .txt save, over the memory before it", Unit::times);
    report.declare("peak_retxt", "peak memory during the .txt re-save, over the memory before it", Unit::times);
    report.declare("peak_odt", "peak memory during the .odt save, over the memory before it", Unit::times);
    report.declare("peak_reodt", "peak memory during the .odt re-save, over the memory before it", Unit::times);

    const std::string load_before = load_average();
    // The first start in a fresh HOME writes settings files; no figure should carry that.
    for (const auto& [column, program] : programs) bench.open_and_quit_ms(program, ten_doc);

    const Document novel_txt_doc{novel_txt, opening, chapter}, novel_odt_doc{novel_odt, opening, chapter};
    const int keys = settings.keys + 1;
    for (int r = 0; r < settings.runs; ++r) {
        std::cerr << "run " << r + 1 << " of " << settings.runs << "\n";
        report.add("fixed", Column::floor, bench.process_floor_ms());
        each_program(report, "fixed", [&](Column c, const Program& p) { report.add("fixed", c, bench.open_and_quit_ms(p, ten_doc)); });

        report.add("open_txt", Column::floor, read_and_decode_ms(novel_txt));
        each_program(report, "open_txt",
                     [&](Column c, const Program& p) { report.add("open_txt", c, bench.open_and_quit_ms(p, novel_txt_doc)); });
        report.add("open_odt", Column::floor, inflate_and_parse_ms(novel_odt));
        report.add("open_odt", Column::ours, bench.open_and_quit_ms(programs[0].second, novel_odt_doc));

        add_keys(report, "key_ten", Column::floor, bench.echo_keys_ms(keys));
        each_program(report, "key_ten", [&](Column c, const Program& p) { add_keys(report, "key_ten", c, bench.keys_ms(p, ten_doc, keys)); });
        for (const auto& [key, doc] : cjk_docs)
            each_program(report, key, [&](Column c, const Program& p) { add_keys(report, key, c, bench.keys_ms(p, doc, keys)); });

        report.add("paste", Column::floor, bench.echo_paste_ms(paste, PASTE_END));
        each_program(report, "paste",
                     [&](Column c, const Program& p) { report.add("paste", c, bench.paste_ms(p, ten_doc, paste, PASTE_END)); });

        const std::string save_txt = scratch.path("save.txt"), save_odt = scratch.path("save.odt");
        const double txt_floor = write_and_fsync_ms(scratch.path("floor.txt"), txt_bytes);
        report.add("save_txt", Column::floor, txt_floor);
        report.add("resave_txt", Column::floor, txt_floor);
        each_program(report, "save_txt", [&](Column c, const Program& p) {
            fs::copy_file(novel_txt, save_txt, fs::copy_options::overwrite_existing);
            const SaveFigures f = bench.save_and_resave(p, {save_txt, opening, chapter});
            report.add("save_txt", c, f.save_ms);
            report.add("resave_txt", c, f.resave_ms);
            report.add("peak_txt", c, f.save_peak);
            report.add("peak_retxt", c, f.resave_peak);
        });
        const double odt_floor = deflate_write_and_fsync_ms(scratch.path("floor.odt"), content_xml, odt_bytes);
        report.add("save_odt", Column::floor, odt_floor);
        report.add("resave_odt", Column::floor, odt_floor);
        fs::copy_file(novel_odt, save_odt, fs::copy_options::overwrite_existing);
        const SaveFigures f = bench.save_and_resave(programs[0].second, {save_odt, opening, chapter});
        report.add("save_odt", Column::ours, f.save_ms);
        report.add("resave_odt", Column::ours, f.resave_ms);
        report.add("peak_odt", Column::ours, f.save_peak);
        report.add("peak_reodt", Column::ours, f.resave_peak);
    }
    for (const auto& [key, doc] : cjk_docs) {
        report.add(key, Column::floor, report.median("key_ten", Column::ours));
        report.add("first_" + key, Column::floor, report.median("key_ten", Column::ours));
    }

    std::cout << "Measured from outside: " << settings.binary << " on a " << settings.cols << "x" << settings.rows
              << " terminal, TERM=" << settings.term << ", " << (settings.full ? "full length" : "short settings") << ", median of "
              << settings.runs << " runs (a key: the mean of " << settings.keys << " keys a run after the first).\n";
    std::cout << "Texts: a novel of " << words << " words (" << novel.lines.size() << " lines, " << txt_bytes.size() / 1024
              << " KiB as .txt, " << odt_bytes.size() / 1024 << " KiB as .odt); Chinese/Japanese paragraphs of";
    for (const std::size_t chars : settings.cjk_chars) std::cout << " " << grouped(chars);
    std::cout << " characters; a paste of " << grouped(settings.paste_chars) << " characters.\n";
    std::cout << "Load average (1, 5, 15 min): " << load_before << " before, " << load_average() << " after; "
              << ::sysconf(_SC_NPROCESSORS_ONLN) << " processors.\n\n";
    report.print(std::cout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto settings = parse(argc, argv);
    if (!settings) {
        std::cerr << "usage: " << argv[0] << " [--full] [--runs N] [--binary PATH] [--term NAME] [--no-peers]\n";
        return 2;
    }
    try {
        return run(*settings);
    } catch (const std::exception& e) {
        std::cerr << "quorbel_outside: " << e.what() << "\n";
        return 1;
    }
}
