/*
 * Runs a program in a pseudo-terminal session of its own for each measurement and times it from
 * the keys sent, or from its start, to the screen or exit that answers them. A wait for text or
 * for the end goes through expect, which turns a missing time into a Stalled error carrying the
 * screen. Pauses for the screen to settle stand between the steps, so that late output of one is
 * not charged to the next.
 */
#include "outside/measures.hpp"

#include "core/utf8.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace quorbel::outside {

namespace {

using std::chrono::milliseconds;

// Long enough that a program's status line and cursor have caught up after a step.
constexpr auto AFTER_STEP = milliseconds(150);
// Comes after each key's time has been taken, so it spaces the keys out without entering their
// figures.
constexpr auto AFTER_KEY = milliseconds(30);
// Long enough that a burst of input has been handled whole.
constexpr auto AFTER_PASTE = milliseconds(300);

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A field of /proc/<pid>/status in bytes ("VmRSS", "VmHWM"); 0 once the process is gone.
double status_bytes(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (in >> key) {
        // The names in the file end in a colon, hence the one added here. The values are in KiB:
        // 2048 becomes 2,097,152 bytes.
        if (key == field + ":") {
            double kib = 0;
            in >> kib;
            return kib * 1024;
        }
        // Drops the rest of a line that is not wanted; key serves only as a place to put it.
        std::getline(in, key);
    }
    return 0;
}

// Starts the process's peak of resident memory afresh at what it holds now.
bool reset_peak(pid_t pid) {
    std::ofstream out("/proc/" + std::to_string(pid) + "/clear_refs");
    out << "5";
    // The write is buffered and reaches the kernel at the flush, so only then is it known whether
    // it was accepted. On false, one_save relies on its samples alone.
    return static_cast<bool>(out.flush());
}

// What the screen should show after n keys. It goes round KEYS by the same remainder as the loops
// that send them, so the two must stay in step.
std::u32string typed_text(std::size_t n) {
    std::u32string out;
    for (std::size_t i = 0; i < n; ++i) out += static_cast<char32_t>(KEYS[i % KEYS.size()]);
    return out;
}

}  // namespace

Bench::Bench(std::string home, std::string term, int rows, int cols, Clock::duration limit)
    : rows_(rows), cols_(cols), limit_(limit) {
    const char* path = std::getenv("PATH");
    // Names the few variables a launched program is given, so that its home, terminal type and
    // locale come from the benchmark and not from the user's shell.
    env_ = {"HOME=" + home, "TERM=" + term, "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
            std::string("PATH=") + (path ? path : "/usr/bin:/bin")};
}

Launch Bench::launch(const std::vector<std::string>& argv, bool raw) const { return {argv, env_, rows_, cols_, raw}; }

Launch Bench::launch(const Program& program, const Document& doc) const {
    std::vector<std::string> argv = program.command;
    argv.push_back(doc.path);
    return launch(argv);
}

Clock::time_point Bench::expect(std::optional<Clock::time_point> when, const PtySession& session, const std::string& what) const {
    // An empty time means that the program ended or the limit ran out; the message says which and
    // adds the screen as it stood.
    if (!when) throw Stalled(what + (session.exited() ? " (the program ended)" : " (not within the limit)") + "; the screen:\n" +
                             session.screen().dump());
    return *when;
}

Clock::time_point Bench::await(PtySession& session, std::u32string_view text, const std::string& what) const {
    return expect(session.wait_for(text, limit_), session, what + ": \"" + utf8_encode(text) + "\"");
}

void Bench::quit(PtySession& session, const std::string& keys) const {
    session.send(keys);
    expect(session.wait_exit(limit_), session, "the end of the program");
}

void Bench::open_for_typing(PtySession& session, const Program& program, const Document& doc) const {
    await(session, doc.opening, "the first screen");
    // For a program with a separate typing mode, the mode must be visible before any key is sent,
    // or the first keys could be taken as commands.
    if (!program.start_typing.empty()) {
        session.send(program.start_typing);
        await(session, program.typing_shown, "the mode for typing");
    }
    session.settle(AFTER_STEP, limit_);
}

double Bench::open_and_quit_ms(const Program& program, const Document& doc) const {
    PtySession session(launch(program, doc));
    await(session, doc.opening, "the first screen");
    // Sent as soon as the opening text shows, without settling, because a pause here would count
    // in the figure, which runs from the start of the process to its exit.
    session.send(program.quit);
    return ms(expect(session.wait_exit(limit_), session, "the end after the quit key") - session.started());
}

double Bench::resident_after_open(const Program& program, const Document& doc) const {
    PtySession session(launch(program, doc));
    await(session, doc.opening, "the first screen");
    session.settle(AFTER_STEP, limit_);
    // Must be read before the quit: once the process is gone, status_bytes gives 0.
    const double resident = status_bytes(session.pid(), "VmRSS");
    quit(session, program.quit);
    return resident;
}

std::vector<double> Bench::keys_ms(const Program& program, const Document& doc, int keys) const {
    PtySession session(launch(program, doc));
    open_for_typing(session, program, doc);
    std::vector<double> out;
    for (int k = 0; k < keys; ++k) {
        const auto sent = session.send(std::string(1, KEYS[static_cast<std::size_t>(k) % KEYS.size()]));
        // Waits for all keys so far directly in front of the first line: at the third key, three
        // characters and then that line. The screen left by the key before cannot pass for the new
        // one.
        out.push_back(ms(await(session, typed_text(static_cast<std::size_t>(k) + 1) + doc.first_line, "the key typed") - sent));
        session.settle(AFTER_KEY, limit_);
    }
    // The document now holds unsaved text, so the quit is the one that discards it, after leaving
    // the typing mode.
    quit(session, program.stop_typing + program.quit_discarding);
    return out;
}

double Bench::paste_ms(const Program& program, const Document& doc, const std::string& bytes, std::u32string_view end) const {
    PtySession session(launch(program, doc));
    open_for_typing(session, program, doc);
    const auto sent = session.send(bytes);
    await(session, end, "the end of the paste");
    // The end marker may show while the program is still drawing, so the time runs to what settle
    // returns and not to the marker's appearance.
    const double took = ms(session.settle(AFTER_PASTE, limit_) - sent);
    quit(session, program.stop_typing + program.quit_discarding);
    return took;
}

// Measures two saves in one session: first the file as opened, then again after one typed
// character.
SaveFigures Bench::save_and_resave(const Program& program, const Document& doc) const {
    PtySession session(launch(program, doc));
    await(session, doc.opening, "the first screen");
    session.settle(AFTER_STEP, limit_);
    const std::u32string name = utf8_decode(doc.path.substr(doc.path.rfind('/') + 1));
    // A program may mark unsaved changes right behind the file name or by a text of its own; a
    // mark it does not define is left out of the test.
    const auto unsaved = [&](const VtScreen& s) {
        return (!program.modified_after_name.empty() && s.shows(name + program.modified_after_name)) ||
               (!program.modified.empty() && s.shows(program.modified));
    };
    // The time of one save, and its peak memory over the memory before it; the peak comes
    // from the kernel's high-water mark where it can be started afresh, else from sampling.
    const auto one_save = [&](double& took, double& peak) {
        const pid_t pid = session.pid();
        const double before = status_bytes(pid, "VmRSS");
        // The memory before and the fresh start of the peak must both come before the save key, or
        // the peak could belong to earlier work such as loading.
        const bool fresh_peak = reset_peak(pid);
        double sampled = before;
        const auto sent = session.send(program.save);
        // The saved message alone is not enough, as the one from the first save may still be on
        // the screen at the second; the unsaved mark must be gone too.
        const auto done = session.wait_until([&](const VtScreen& s) { return s.shows(program.saved) && !unsaved(s); }, limit_,
                                             [&] { sampled = std::max(sampled, status_bytes(pid, "VmRSS")); });
        took = ms(expect(done, session, "the save: \"" + utf8_encode(program.saved) + "\"") - sent);
        // With 50 MiB before, 60 sampled and 75 as the kernel's mark, the result is 1.5. Since
        // sampled starts at the memory before, it does not fall below 1.
        peak = std::max(sampled, fresh_peak ? status_bytes(pid, "VmHWM") : 0.0) / before;
    };
    SaveFigures out;
    one_save(out.save_ms, out.save_peak);
    session.settle(AFTER_STEP, limit_);

    session.send(program.start_typing);
    session.send("x");
    await(session, U"x" + doc.first_line, "the change before the re-save");
    session.send(program.stop_typing);
    // A program without any such mark gives nothing to wait for, and then only the settling below
    // separates the change from the save.
    if (!program.modified.empty() || !program.modified_after_name.empty())
        expect(session.wait_until(unsaved, limit_), session, "the mark of an unsaved change");
    session.settle(AFTER_STEP, limit_);
    one_save(out.resave_ms, out.resave_peak);
    quit(session, program.quit);
    return out;
}

double Bench::process_floor_ms() const {
    // A program that does nothing leaves only the cost of starting a process on a terminal and
    // seeing it end.
    PtySession session(launch({"/bin/true"}, true));
    return ms(expect(session.wait_exit(limit_), session, "the end of true") - session.started());
}

// cat started, and reading: the first byte it echoes shows that it is.
void Bench::start_echo(PtySession& session) const {
    session.send(">");
    await(session, U">", "cat echoing");
    session.settle(AFTER_KEY, limit_);
}

std::vector<double> Bench::echo_keys_ms(int keys) const {
    PtySession session(launch({"/bin/cat"}, true));
    start_echo(session);
    std::vector<double> out;
    for (int k = 0; k < keys; ++k) {
        const auto sent = session.send(std::string(1, KEYS[static_cast<std::size_t>(k) % KEYS.size()]));
        // The ">" from start_echo is still on the line, so the keys are looked for behind it.
        out.push_back(ms(await(session, U">" + typed_text(static_cast<std::size_t>(k) + 1), "the key echoed") - sent));
        session.settle(AFTER_KEY, limit_);
    }
    return out;
}

double Bench::echo_paste_ms(const std::string& bytes, std::u32string_view end) const {
    PtySession session(launch({"/bin/cat"}, true));
    start_echo(session);
    const auto sent = session.send(bytes);
    await(session, end, "the paste echoed");
    // Ends at the settled screen as paste_ms does, so that the floor and the programs are timed
    // alike.
    return ms(session.settle(AFTER_PASTE, limit_) - sent);
}

}  // namespace quorbel::outside
