// The editor as a writer meets it: the real binary on a pseudo-terminal, opened, typed into and
// saved, timed from the keys sent to the screen that shows the result, beside floors and peers
// measured in the same run. It only reports: no figure fails it, only our program never showing
// what a step waits for within minutes.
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

// The defaults are the short settings; parse replaces them as it meets options.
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
    // The longest that a single wait on a program may last, not a bound on the whole run.
    std::chrono::seconds limit{120};
};

// Options apply from left to right, so their order matters: "--runs 9 --full" ends with 5 runs,
// "--full --runs 9" with 9. An argument it does not know gives nullopt, which main answers with
// the usage line.
std::optional<Settings> parse(int argc, char** argv) {
    Settings s;
    // The default is the program named quorbel in the folder of this executable, found through
    // /proc so that the working directory plays no part.
    s.binary = (fs::read_symlink("/proc/self/exe").parent_path() / "quorbel").string();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // For an option in last place it gives an empty string.
        const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--full") {
            s.full = true;
            s.runs = 5;
            s.novel_words = 1'000'000;
            s.cjk_chars = {1'000'000, 5'000'000};
            s.keys = 10;
            s.limit = std::chrono::seconds(300);
        } else if (arg == "--runs") {
            // atoi gives 0 for text that is not a number, and max lifts that and negative numbers
            // to one run, so the medians have at least one round behind them.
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
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three. 1000000 has 7 digits, so commas fall before positions 1 and 4: 1,000,000. The
        // test for i > 0 keeps 100000 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The first three fields are the averages over 1, 5 and 15 minutes; they stay text because they
// are only printed.
std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

// Each pass looks for the next space after the last one found. In "one two three four" with words
// = 3, end goes to 3, 7 and 13, which gives "one two three". A line with fewer spaces drives end
// to npos, which stops the loop and returns the whole line.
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
        // mkdtemp writes the name it chose over the X's in the string itself, which is why tmpl is
        // a modifiable string and dir is set only afterwards.
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a scratch folder");
        dir = tmpl;
        fs::create_directory(dir / "home");
    }
    ~Scratch() {
        // With an error_code, a file that cannot be removed does not throw out of the destructor,
        // which may be running while another exception unwinds.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // Only joins the names; nothing is created until something writes to the path.
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

// The first key after opening apart, and the mean of the keys after it: at the start of a
// paragraph of wide characters every other key costs more, as the rows after it shift by a
// character and then fall back into step, so a median of the keys would land on either side.
void add_keys(Report& report, const std::string& key, Column column, const std::vector<double>& ms) {
    // Needs at least two figures: the first is taken alone, and the mean divides by the count less
    // one. The callers ask for one key more than Settings::keys, so there are 7 or 11.
    report.add("first_" + key, column, ms.front());
    // With 9, 2, 4, 2, 4, 2, 4 the first key is 9 and the mean of the rest is 3. An even count
    // after the first gives the cheap and the dear keys equal weight.
    report.add(key, column, std::accumulate(ms.begin() + 1, ms.end(), 0.0) / static_cast<double>(ms.size() - 1));
}

// Runs a peer's measure; a peer that stalls or fails is reported so and left out from then on.
void peer(Report& report, const std::string& key, Column column, const std::function<void()>& measure) {
    // The mark belongs to one key and one column, so a peer that stalled at one step is still
    // measured at the others.
    if (report.stalled(key, column)) return;
    try {
        measure();
    } catch (const std::exception& e) {
        report.stall(key, column);
        std::cerr << "note: " << (column == Column::nano ? "nano" : "vim") << " stalled at " << key << ": " << e.what() << "\n";
    }
}

// The texts of a run, written to its scratch folder, and what shows each is open.
struct Texts {
    Novel novel, cjk_novel;
    // Each Document is filled with its path, the text whose appearance means it is open, and the
    // start of its first line, which has to follow directly behind typed characters.
    Document novel_txt, novel_odt, ten, empty, cjk_novel_txt, cjk_novel_odt;
    std::vector<std::pair<std::string, Document>> cjk;  // by their row in the report
    std::string paste;                                  // as the terminal sends it
    std::string txt_bytes, odt_bytes, content_xml;      // for the floors
    double novel_text_bytes = 0, cjk_text_bytes = 0;    // the novels' text as UTF-8

    // The Chinese and Japanese novel gets two characters for each word of the Latin one: 100,000
    // words go with 200,000 characters.
    Texts(const Settings& settings, const Scratch& scratch)
        : novel(make_novel(settings.novel_words)), cjk_novel(make_cjk_novel(2 * settings.novel_words)) {
        const std::u32string opening = novel_opening(novel), chapter = novel.lines[0];
        novel_txt = {scratch.path("novel.txt"), opening, chapter};
        novel_odt = {scratch.path("novel.odt"), opening, chapter};
        write_text_file(novel_txt.path, novel.lines);
        write_odt_file(novel_odt.path, novel);
        const std::u32string cjk_opening = cjk_novel.lines.at(1).substr(0, 6);
        cjk_novel_txt = {scratch.path("cjk_novel.txt"), cjk_opening, cjk_novel.lines[0]};
        cjk_novel_odt = {scratch.path("cjk_novel.odt"), cjk_opening, cjk_novel.lines[0]};
        write_text_file(cjk_novel_txt.path, cjk_novel.lines);
        write_odt_file(cjk_novel_odt.path, cjk_novel);
        novel_text_bytes = static_cast<double>(utf8_bytes(novel));
        cjk_text_bytes = static_cast<double>(utf8_bytes(cjk_novel));
        // An empty file has no text to wait for, so its name on the screen is the sign that it is
        // open.
        empty = {scratch.path("empty.txt"), U"empty.txt", U""};
        write_text_file(empty.path, {});
        const std::vector<std::u32string> lines = ten_lines();
        // Three words of the first line serve both as the sign that the file is open and as the
        // text expected behind the typed keys.
        ten = {scratch.path("ten.txt"), first_words(lines[0], 3), first_words(lines[0], 3)};
        write_text_file(ten.path, lines);
        for (const std::size_t chars : settings.cjk_chars) {
            const std::u32string para = cjk_paragraph(chars);
            const std::string name = "cjk_" + std::to_string(chars);
            // The row's name is built from the size, as in "key_cjk_200000", and has to agree with
            // the one declare_rows builds from the same number.
            cjk.push_back({"key_" + name, {scratch.path(name + ".txt"), para.substr(0, 4), para.substr(0, 4)}});
            write_text_file(cjk.back().second.path, {para, lines[0]});
        }
        paste = quorbel::utf8_encode(paste_text(settings.paste_chars));
        std::replace(paste.begin(), paste.end(), '\n', '\r');  // Enter, as a terminal sends a pasted line break
        // The floors get their bytes from the files just written, so they work on the same data as
        // the programs. This has to come after the novel's two files are on disk.
        txt_bytes = read_file(novel_txt.path);
        odt_bytes = read_file(novel_odt.path);
        content_xml = package_member(novel_odt.path, "content.xml");
    }
};

// One whole benchmark. Construction makes the scratch folder, writes the texts and declares the
// rows; measure then fills the report and print reads it, so they are called in that order.
class Run {
public:
    explicit Run(const Settings& settings)
        : settings_(settings),
          bench_(scratch_.path("home"), settings.term, settings.rows, settings.cols, settings.limit),
          texts_(settings, scratch_),
          ours_(ours(settings.binary)) {
        // A peer whose lookup returns nothing is not added, and each_program then never calls for
        // it.
        if (settings.peers) {
            if (auto p = nano()) peers_.push_back({Column::nano, *p});
            if (auto p = vim()) peers_.push_back({Column::vim, *p});
        }
        declare_rows();
    }

    void measure() {
        // Read before any measured program starts, so that it tells how busy the machine was
        // without them.
        load_before_ = load_average();
        // The first start in a fresh HOME writes settings files; no figure should carry that.
        bench_.open_and_quit_ms(ours_, texts_.ten);
        for (const auto& [column, program] : peers_) bench_.open_and_quit_ms(program, texts_.ten);
        for (int r = 0; r < settings_.runs; ++r) {
            std::cerr << "run " << r + 1 << " of " << settings_.runs << "\n";
            round();
        }
        // These rows take our own median on the ten-line file as their floor. That median is
        // complete only after the last round, so it is added once here and not in round. The
        // first-key rows take the same figure as the others.
        for (const auto& [key, doc] : texts_.cjk) {
            report_.add(key, Column::floor, report_.median("key_ten", Column::ours));
            report_.add("first_" + key, Column::floor, report_.median("key_ten", Column::ours));
        }
    }

    void print(std::ostream& out) const {
        out << "Measured from outside: " << settings_.binary << " on a " << settings_.cols << "x" << settings_.rows
            << " terminal, TERM=" << settings_.term << ", " << (settings_.full ? "full length" : "short settings")
            << ", median of " << settings_.runs << " runs (a key: the mean of " << settings_.keys
            << " keys a run after the first).\n";
        out << "Texts: a novel of " << grouped(settings_.novel_words) << " words (" << texts_.novel.lines.size() << " lines, "
            << texts_.txt_bytes.size() / 1024 << " KiB as .txt, " << texts_.odt_bytes.size() / 1024
            << " KiB as .odt); Chinese/Japanese paragraphs of";
        for (const std::size_t chars : settings_.cjk_chars) out << " " << grouped(chars);
        out << " characters; a Chinese/Japanese novel of " << grouped(settings_.novel_words * 2) << " characters ("
            << static_cast<std::size_t>(texts_.cjk_text_bytes) / 1024 << " KiB as UTF-8); a paste of " << grouped(settings_.paste_chars) << " characters.\n";
        // The second load average is read while printing, so print should follow measure directly
        // for it to mean "after".
        out << "Load average (1, 5, 15 min): " << load_before_ << " before, " << load_average() << " after; "
            << ::sysconf(_SC_NPROCESSORS_ONLN) << " processors.\n\n";
        report_.print(out);
    }

private:
    // The keys declared here are the ones under which figures are added later, some of them put
    // together from parts: add_keys puts "first_" before its key, and add_saves builds
    // "peak_retxt" from "peak_re" and "txt". A key changed here must be changed there as well.
    void declare_rows() {
        const std::string words = grouped(settings_.novel_words);
        report_.declare("open_odt", "open a " + words + "-word .odt to the first screen and quit, whole process", Unit::ms,
                        "inflate + expat of content.xml");
        report_.declare("open_txt", "open a " + words + "-word .txt to the first screen and quit, whole process", Unit::ms,
                        "read + UTF-8 decode");
        report_.declare("fixed", "start and quit on a 10-line file", Unit::ms, "/bin/true on a terminal");
        report_.declare("paste",
                        grouped(settings_.paste_chars) + " characters arriving at once into a 10-line file, until the screen settles",
                        Unit::ms, "cat echoing them");
        report_.declare("key_ten", "a key in a 10-line file", Unit::ms, "cat echoing it");
        for (const std::size_t chars : settings_.cjk_chars)
            report_.declare("key_cjk_" + std::to_string(chars),
                            "a key at the start of a " + grouped(chars) + "-character Chinese/Japanese paragraph", Unit::ms,
                            "a key in the 10-line file");
        report_.declare("first_key_ten", "the first key after opening, in a 10-line file", Unit::ms, "cat echoing it");
        for (const std::size_t chars : settings_.cjk_chars)
            report_.declare("first_key_cjk_" + std::to_string(chars),
                            "the first key after opening, at the start of the " + grouped(chars) + "-character paragraph",
                            Unit::ms, "a key in the 10-line file");
        report_.declare("save_txt", ".txt save of the " + words + "-word novel", Unit::ms, "write + fsync of the same bytes");
        report_.declare("resave_txt", ".txt re-save after a key", Unit::ms, "write + fsync of the same bytes");
        report_.declare("save_odt", ".odt save of the " + words + "-word novel", Unit::ms, "deflate + write + fsync");
        report_.declare("resave_odt", ".odt re-save after a key", Unit::ms, "deflate + write + fsync");
        report_.declare("memory_txt", "memory after opening the " + words + "-word .txt, over an empty editor's, per byte of its UTF-8 text",
                        Unit::times);
        report_.declare("memory_odt", "the same after opening the .odt", Unit::times);
        report_.declare("memory_cjk_txt", "the same for the Chinese/Japanese novel as .txt", Unit::times);
        report_.declare("memory_cjk_odt", "the same for the Chinese/Japanese novel as .odt", Unit::times);
        report_.declare("peak_txt", "peak memory during the .txt save, over the memory before it", Unit::times);
        report_.declare("peak_retxt", "peak memory during the .txt re-save, over the memory before it", Unit::times);
        report_.declare("peak_odt", "peak memory during the .odt save, over the memory before it", Unit::times);
        report_.declare("peak_reodt", "peak memory during the .odt re-save, over the memory before it", Unit::times);
    }

    // Ours, then each peer in turn, so that all see the machine alike.
    void each_program(const std::string& key, const std::function<void(Column, const Program&)>& f) {
        // Our program is called without the guard that peers have: an exception from it leaves the
        // round and ends the whole run, while one from a peer only marks that peer's figure.
        f(Column::ours, ours_);
        for (const auto& [column, program] : peers_) peer(report_, key, column, [&] { f(column, program); });
    }

    // One round of every figure, each floor just before the programs it is set beside.
    void round() {
        // One more than the number averaged, because add_keys sets the first key apart: 6 becomes
        // 7 keys sent.
        const int keys = settings_.keys + 1;
        report_.add("fixed", Column::floor, bench_.process_floor_ms());
        each_program("fixed", [&](Column c, const Program& p) { report_.add("fixed", c, bench_.open_and_quit_ms(p, texts_.ten)); });

        report_.add("open_txt", Column::floor, read_and_decode_ms(texts_.novel_txt.path));
        each_program("open_txt",
                     [&](Column c, const Program& p) { report_.add("open_txt", c, bench_.open_and_quit_ms(p, texts_.novel_txt)); });
        report_.add("open_odt", Column::floor, inflate_and_parse_ms(texts_.novel_odt.path));
        // The .odt steps are run with our program alone; the peers are given only plain text
        // files.
        report_.add("open_odt", Column::ours, bench_.open_and_quit_ms(ours_, texts_.novel_odt));

        add_keys(report_, "key_ten", Column::floor, bench_.echo_keys_ms(keys));
        each_program("key_ten", [&](Column c, const Program& p) { add_keys(report_, "key_ten", c, bench_.keys_ms(p, texts_.ten, keys)); });
        // One pass fills two rows, such as "key_cjk_200000" and "first_key_cjk_200000". No floor
        // is added here, since measure derives it once all rounds are done.
        for (const auto& [key, doc] : texts_.cjk)
            each_program(key, [&](Column c, const Program& p) { add_keys(report_, key, c, bench_.keys_ms(p, doc, keys)); });

        report_.add("paste", Column::floor, bench_.echo_paste_ms(texts_.paste, PASTE_END));
        each_program("paste",
                     [&](Column c, const Program& p) { report_.add("paste", c, bench_.paste_ms(p, texts_.ten, texts_.paste, PASTE_END)); });

        // The memory of the program with an empty file is taken anew each round and subtracted
        // below, so that the figures show what the text costs and not the program itself.
        const double empty = bench_.resident_after_open(ours_, texts_.empty);
        const auto memory = [&](const std::string& key, const Document& doc, double text_bytes) {
            // With 30 MB resident, 10 MB for the empty editor and 5 MB of text, the figure is 4
            // bytes per byte of text. The .odt is divided by the same plain text size as the .txt
            // and not by its packed size, so the two compare.
            report_.add(key, Column::ours, (bench_.resident_after_open(ours_, doc) - empty) / text_bytes);
        };
        memory("memory_txt", texts_.novel_txt, texts_.novel_text_bytes);
        memory("memory_odt", texts_.novel_odt, texts_.novel_text_bytes);
        memory("memory_cjk_txt", texts_.cjk_novel_txt, texts_.cjk_text_bytes);
        memory("memory_cjk_odt", texts_.cjk_novel_odt, texts_.cjk_text_bytes);

        // Each save starts from a fresh copy of the novel, which no program has written.
        const double txt_floor = write_and_fsync_ms(scratch_.path("floor.txt"), texts_.txt_bytes);
        // One timed write serves as the floor of both the save and the re-save.
        report_.add("save_txt", Column::floor, txt_floor);
        report_.add("resave_txt", Column::floor, txt_floor);
        each_program("save_txt", [&](Column c, const Program& p) {
            // The copy is made inside the call, so each program starts from the untouched novel
            // and not from what the one before it saved.
            add_saves("txt", c, bench_.save_and_resave(p, fresh_copy(texts_.novel_txt, "save.txt")));
        });
        // Gets content.xml to compress and the finished package to write, both read from the
        // novel's file when the texts were made.
        const double odt_floor = deflate_write_and_fsync_ms(scratch_.path("floor.odt"), texts_.content_xml, texts_.odt_bytes);
        report_.add("save_odt", Column::floor, odt_floor);
        report_.add("resave_odt", Column::floor, odt_floor);
        add_saves("odt", Column::ours, bench_.save_and_resave(ours_, fresh_copy(texts_.novel_odt, "save.odt")));
    }

    Document fresh_copy(const Document& doc, const std::string& name) const {
        Document copy = doc;
        copy.path = scratch_.path(name);
        // The same name is used again for each program and round; without overwrite_existing the
        // second copy would throw. Only the path differs in the returned Document, as the text to
        // look for is the same.
        fs::copy_file(doc.path, copy.path, fs::copy_options::overwrite_existing);
        return copy;
    }

    void add_saves(const std::string& format, Column column, const SaveFigures& f) {
        report_.add("save_" + format, column, f.save_ms);
        report_.add("resave_" + format, column, f.resave_ms);
        report_.add("peak_" + format, column, f.save_peak);
        // The memory rows put "re" before the format and the time rows use "resave_": for "txt"
        // the keys are "peak_retxt" and "resave_txt".
        report_.add("peak_re" + format, column, f.resave_peak);
    }

    // Members are built in this order, whatever the constructor's list says: bench_ and texts_
    // take paths from scratch_, so it must stand before them. Destruction goes the other way, so
    // the folder is removed after they are gone.
    const Settings settings_;
    const Scratch scratch_;
    const Bench bench_;
    const Texts texts_;
    const Program ours_;
    std::vector<std::pair<Column, Program>> peers_;
    Report report_;
    std::string load_before_;
};

int run(const Settings& settings) {
    std::setlocale(LC_ALL, "C.UTF-8");
    // Checked before Run is built, so that a wrong path ends at once and not after all the texts
    // have been generated and written.
    if (::access(settings.binary.c_str(), X_OK) != 0) {
        std::cerr << "no program at " << settings.binary << " (give it with --binary)\n";
        return 1;
    }
    Run outside(settings);
    outside.measure();
    outside.print(std::cout);
    return 0;
}

}  // namespace

// Returns 2 for arguments it cannot read, 1 when the binary cannot be run or a step fails, and 0
// once the report is printed.
int main(int argc, char** argv) {
    const auto settings = parse(argc, argv);
    if (!settings) {
        std::cerr << "usage: " << argv[0] << " [--full] [--runs N] [--binary PATH] [--term NAME] [--no-peers]\n";
        return 2;
    }
    // Catching here makes sure the stack unwinds when a step fails, which runs Scratch's
    // destructor and removes the folder.
    try {
        return run(*settings);
    } catch (const std::exception& e) {
        std::cerr << "quorbel_outside: " << e.what() << "\n";
        return 1;
    }
}
