// The main loop over input that has already arrived: the frames wait for the keys, and the
// keys do what they do one at a time.
#include "core/key_codes.hpp"
#include "support/document_setup.hpp"
#include "support/editor_on_screen.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace quorbel::test {
namespace {

// What the terminal showed after one refresh.
struct Frame {
    std::vector<std::string> rows;
    std::vector<Attr> attrs;
    int cursor_y = 0, cursor_x = 0;
    bool operator==(const Frame&) const = default;
};

// A memory screen that keeps every frame it was asked to show.
struct FrameRecorder : CheckedScreen {
    using CheckedScreen::CheckedScreen;
    void refresh() override {
        CheckedScreen::refresh();
        Frame f{{}, {}, cursor_y, cursor_x};
        for (int y = 0; y < rows(); ++y) {
            f.rows.push_back(row_trimmed(y));
            for (int x = 0; x < cols(); ++x) f.attrs.push_back(cell(y, x).attr);
        }
        frames.push_back(std::move(f));
    }
    std::vector<Frame> frames;
};

struct Session : EditorOnScreen<FrameRecorder> {
    Session(const std::vector<std::u32string>& text, std::string_view input, bool burst) : EditorOnScreen(8, 40) {
        set_document(ed, text);
        EditorAccess::filepath(ed) = "notes.txt";
        // Without a burst every pass is past its interval, and so draws: one frame a key.
        EditorAccess::_frames(ed).interval = burst ? std::chrono::hours(1) : std::chrono::steady_clock::duration::zero();
        screen.type(input);
        // The last pass draws, then finds the input used up and the terminal gone.
        EXPECT_THROW(for (;;) ed._main_iteration(), InputLost);
    }
    std::vector<std::u32string> doc() const { return {ed.lines().begin(), ed.lines().end()}; }
};

const std::vector<std::u32string> TEN_LINES = {U"one", U"two", U"three", U"four", U"five",
                                               U"six", U"seven", U"eight", U"nine", U"ten"};

TEST(MainLoopBurst, WaitingKeysDrawNoFramesAndActAsKeyByKey) {
    const struct {
        const char* name;
        std::string input;
        bool only_edits;  // no key draws a frame of its own
    } cases[] = {
        {"typing", "Hello, world\r\xC3\xA9\xE2\x82\xAC tail\x7F\x7F\rnext", true},
        {"moves and selection", "\x1b[B\x1b[B\x1b[Cab\x1b[1;2C\x1b[1;2C\x1b[3~\x1b[D\x1b[Hx", true},
        // Enough lines to scroll, then back up within the view, which stays: it follows every key.
        {"scrolling", "\x1b[F\r\r\r\r\r\r\r\rend\x1b[A\x1b[A\x1b[Amid", true},
        // A box drawn over the frame (bold in a plain-text file), closed by the next key: under
        // it, the text typed before it.
        {"a box over typing", "Hello\x02 there", false},
        // Shortcuts with messages, undo, command mode on a lone ESC, and a box.
        {"shortcuts and boxes", "abc\x0c\x1b[D\x1b[Dxy\x1a\x1a\x1b" "b\x02 def\x1b[A\x0c", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session burst(TEN_LINES, c.input, true);
        Session keys(TEN_LINES, c.input, false);

        const auto& got = burst.screen.frames;
        const auto& want = keys.screen.frames;
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), want.back());
        // The first frame, and the last once no key waits.
        if (c.only_edits) {
            EXPECT_EQ(got.size(), 2u);
        }
        EXPECT_LT(got.size(), want.size());
        // Every frame the burst showed is one that key-by-key showed, in the same order.
        auto next = want.begin();
        for (const Frame& f : got) {
            next = std::find(next, want.end(), f);
            ASSERT_NE(next, want.end()) << "a frame that key-by-key never showed";
            ++next;
        }

        EXPECT_EQ(burst.doc(), keys.doc());
        EXPECT_EQ(burst.ed.message(), keys.ed.message());
        ASSERT_EQ(burst.ed._undo_stack().size(), keys.ed._undo_stack().size());
        while (!keys.ed._undo_stack().empty()) {
            burst.ed.do_undo();
            keys.ed.do_undo();
            EXPECT_EQ(burst.doc(), keys.doc());
            EXPECT_EQ(std::make_pair(burst.ed.cy(), burst.ed.cx()), std::make_pair(keys.ed.cy(), keys.ed.cx()));
        }
    }
}

}  // namespace
}  // namespace quorbel::test
