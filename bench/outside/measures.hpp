// The steps a writer takes, each timed from outside: a program started on a terminal of its
// own, in a scratch HOME, typed into and watched until its screen shows the result.
#pragma once

#include "outside/programs.hpp"
#include "outside/pty_session.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace quorbel::outside {

// A file the programs open, and what shows that they have: text of the first screen, and the
// start of the first line, where the cursor stands.
struct Document {
    std::string path;
    std::u32string opening;
    std::u32string first_line;
};

// A step whose result never showed within the limit: what was awaited and the screen then.
struct Stalled : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SaveFigures {
    double save_ms = 0, resave_ms = 0;
    // The peak resident memory during each save over the resident memory before it.
    double save_peak = 0, resave_peak = 0;
};

class Bench {
public:
    Bench(std::string home, std::string term, int rows, int cols, Clock::duration limit);

    // Start to first screen, the quit key, to the end of the process; in milliseconds.
    double open_and_quit_ms(const Program& program, const Document& doc) const;
    // One key at a time at the start of the first line, each until the screen shows it; in
    // milliseconds each.
    std::vector<double> keys_ms(const Program& program, const Document& doc, int keys) const;
    // The bytes arriving at once at the start of the first line, until the screen has settled
    // showing the end of them; in milliseconds.
    double paste_ms(const Program& program, const Document& doc, const std::string& bytes, std::u32string_view end) const;
    // The resident memory of the program once its first screen shows the document, in bytes.
    double resident_after_open(const Program& program, const Document& doc) const;
    // Saving the document just opened, then again after a key.
    SaveFigures save_and_resave(const Program& program, const Document& doc) const;

    // Floors through the same terminal: a program that only ends, and one that echoes what it
    // is sent (one key at a time, or all at once).
    double process_floor_ms() const;
    std::vector<double> echo_keys_ms(int keys) const;
    double echo_paste_ms(const std::string& bytes, std::u32string_view end) const;

private:
    Launch launch(const std::vector<std::string>& argv, bool raw = false) const;
    Launch launch(const Program& program, const Document& doc) const;
    // Starts the program on the document and waits for its first screen, ready for text.
    void open_for_typing(PtySession& session, const Program& program, const Document& doc) const;
    Clock::time_point expect(std::optional<Clock::time_point> when, const PtySession& session, const std::string& what) const;
    Clock::time_point await(PtySession& session, std::u32string_view text, const std::string& what) const;
    void quit(PtySession& session, const std::string& keys) const;
    void start_echo(PtySession& session) const;

    std::vector<std::string> env_;
    int rows_, cols_;
    Clock::duration limit_;
};

// The keys the key measures type, in turn.
inline constexpr std::string_view KEYS = "abcdefghijklmnopqrstuvwxyz";

}  // namespace quorbel::outside
