#include "config/settings.hpp"
#include "core/utf8.hpp"
#include "editor/editor.hpp"
#include "fonts/console_font_ctrl.hpp"
#include "fonts/font_ctrl.hpp"
#include "core/key_codes.hpp"
#include "support/font_fakes.hpp"
#include "support/memory_screen.hpp"
#include "support/temp_dir.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace quorbel {
namespace {

using test::FakeProcessRunner;
using Vars = std::map<std::string, std::string>;

// An editor made on a fake font system, with its settings in a scratch home.
class Zoom : public ::testing::Test {
protected:
    Zoom() : scoped_home_(home_.path()) {}

    Editor& start(Vars env, std::optional<SettingValue> saved_size = std::nullopt) {
        if (saved_size) {
            Settings cfg;
            cfg.set("font_size", *saved_size);
            save_config(cfg);
        }
        editor_.reset();
        installed_.reset();
        sys_ = std::make_unique<test::FakeFontSystem>(std::move(env));
        sys_->dirs = {fonts_.path()};
        installed_ = std::make_unique<test::ScopedFontSystem>(*sys_);
        editor_ = std::make_unique<Editor>(screen_, std::nullopt);
        return *editor_;
    }

    std::optional<std::string> saved(const char* key) {
        Settings cfg = load_config();
        const SettingValue* v = cfg.find(key);
        if (!v) return std::nullopt;
        return format_setting_value(*v);
    }
    int size() const {
        const auto* terminal = dynamic_cast<const FontCtrl*>(editor_->font_zoom());
        return terminal ? terminal->size() : -1;
    }
    const ConsoleFontCtrl* console() const { return dynamic_cast<const ConsoleFontCtrl*>(editor_->font_zoom()); }
    std::string message() const { return utf8_encode(editor_->message()); }
    bool screen_shows(const std::string& text) const {
        for (int y = 0; y < screen_.rows(); ++y)
            if (screen_.row(y).find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> kitty_sizes() const {
        std::vector<std::string> sizes;
        for (const auto& call : sys_->runner.calls) sizes.push_back(call.argv.front() + " " + call.argv.back());
        return sizes;
    }

    testing::TempDir home_;
    testing::ScopedHome scoped_home_;
    testing::TempDir fonts_;
    test::MemoryScreen screen_{24, 80};
    std::unique_ptr<test::FakeFontSystem> sys_;
    std::unique_ptr<test::ScopedFontSystem> installed_;
    std::unique_ptr<Editor> editor_;
};

TEST_F(Zoom, XtermStartsAtTheSavedSizeAndStepsWithinBounds) {
    Editor& ed = start({{"TERM", "xterm-256color"}}, SettingValue(std::int64_t{100}));
    EXPECT_EQ(size(), 72);  // a saved size is clamped as it is read
    EXPECT_EQ(sys_->tty.written, std::vector<std::string>{osc(50, "font=*-72")});

    ed.font_increase();
    EXPECT_EQ(message(), "Already at maximum zoom (72pt)");
    EXPECT_EQ(sys_->tty.written.size(), 1u);

    ed.font_decrease();
    EXPECT_EQ(message(), "Zoom: 70pt");
    EXPECT_EQ(size(), 70);
    EXPECT_EQ(saved("font_size"), "70");
    EXPECT_EQ(sys_->tty.written.back(), osc(50, "font=*-70"));

    ed.font_reset();
    EXPECT_EQ(message(), "Zoom reset to 14pt");
    EXPECT_EQ(saved("font_size"), "14");
    EXPECT_EQ(sys_->tty.written.back(), osc(50, "font=*-14"));

    // Exit sends the start-up size again and saves nothing.
    ed._restore_startup_font();
    EXPECT_EQ(sys_->tty.written.back(), osc(50, "font=*-72"));
    EXPECT_EQ(saved("font_size"), "14");
}

TEST_F(Zoom, SizeThatIsNoWholeNumberCountsAsMissing) {
    for (SettingValue v : {SettingValue(std::string("large")), SettingValue(std::string("12.5")), SettingValue(true)}) {
        start({{"TERM", "xterm"}}, v);
        EXPECT_EQ(size(), 14) << format_setting_value(v);
    }
    Editor& ed = start({{"TERM", "xterm"}}, SettingValue(std::int64_t{9}));
    ed.font_decrease();
    EXPECT_EQ(size(), 8);
    ed.font_decrease();
    EXPECT_EQ(message(), "Already at minimum zoom (8pt)");
}

TEST_F(Zoom, ARefusedZoomShowsTheNoticeAndChangesNothing) {
    Editor& ed = start({{"FOOT_VERSION", "1.16"}});
    EXPECT_EQ(size(), 14);
    const std::pair<void (Editor::*)(), const char*> commands[] = {
        {&Editor::font_increase, "Zoom not available — use Ctrl+= in foot"},
        {&Editor::font_decrease, "Zoom not available — use Ctrl+- in foot"},
        {&Editor::font_reset, "Zoom not available — use Ctrl+0 in foot"},
    };
    for (const auto& [command, notice] : commands) {
        screen_.erase();
        screen_.push('x');
        (ed.*command)();
        EXPECT_TRUE(screen_shows(notice)) << notice;
        EXPECT_TRUE(screen_.input.empty());  // the notice took its key
        EXPECT_EQ(size(), 14);
    }
    EXPECT_FALSE(saved("font_size"));
    EXPECT_TRUE(sys_->tty.written.empty());
}

TEST_F(Zoom, KittyZoomsThroughItsCommandAndResetsToItsOwnDefault) {
    Editor& ed = start({{"KITTY_WINDOW_ID", "3"}}, SettingValue(std::int64_t{20}));
    EXPECT_EQ(kitty_sizes(), (std::vector<std::string>{"kitten 20", "kitty 20"}));  // neither found
    sys_->runner.calls.clear();

    sys_->runner.respond = [](const FakeProcessRunner::Call&) { return FakeProcessRunner::ok(); };
    ed.font_increase();
    EXPECT_EQ(message(), "Zoom: 22pt");
    ed.font_reset();
    EXPECT_EQ(message(), "Zoom reset to 14pt");
    EXPECT_EQ(size(), 14);
    EXPECT_EQ(saved("font_size"), "14");
    ed._restore_startup_font();
    EXPECT_EQ(kitty_sizes(), (std::vector<std::string>{"kitten 22", "kitten 0", "kitten 0"}));

    // A command that fails leaves the level where it was.
    sys_->runner.respond = [](const FakeProcessRunner::Call&) { return FakeProcessRunner::failed(1); };
    screen_.push('x');
    ed.font_increase();
    EXPECT_EQ(size(), 14);
    EXPECT_EQ(saved("font_size"), "14");
}

TEST_F(Zoom, ConsoleLoadsTheSavedFontAtStartAndTheStartFontAtExit) {
    testing::write_file(fonts_ / "small.psf", test::psf2_font(8, 8));
    testing::write_file(fonts_ / "mid.psf", test::psf2_font(8, 16));
    testing::write_file(fonts_ / "big.psf", test::psf2_font(16, 32));
    {
        Settings cfg;
        cfg.set("console_font", std::string("small"));
        save_config(cfg);
    }
    Editor& ed = start({{"TERM", "linux"}});
    sys_->runner.respond = [](const FakeProcessRunner::Call&) { return FakeProcessRunner::ok(); };
    ASSERT_TRUE(ed._on_console());
    ASSERT_TRUE(console());
    EXPECT_EQ(ed.font_zoom()->zoom_label(), U"8x8");
    // The start-up load happened before setfont was scripted to work, and went on to the
    // console request, which the fake refuses: nothing was remembered or signalled.
    EXPECT_EQ(sys_->tty.resize_signals, 0);

    ed.font_increase();
    EXPECT_EQ(message(), "Zoom 2/3: mid (8x16)");
    ed.font_increase();
    EXPECT_EQ(message(), "Zoom 3/3: big (16x32)");
    ed.font_increase();
    EXPECT_EQ(message(), "Already at largest font (16x32)");
    ed.font_reset();
    EXPECT_EQ(message(), "Zoom 2/3: mid (8x16)");
    ed.font_decrease();
    EXPECT_EQ(message(), "Zoom 1/3: small (8x8)");
    ed.font_increase();
    EXPECT_EQ(saved("console_font"), "mid");

    sys_->runner.calls.clear();
    ed._restore_startup_font();
    ASSERT_EQ(sys_->runner.calls.size(), 1u);
    EXPECT_EQ(sys_->runner.calls[0].argv.back(), fonts_ / "small.psf");
    EXPECT_EQ(ed.font_zoom()->zoom_label(), U"8x16");  // the selection stays where the last zoom left it
    EXPECT_EQ(saved("console_font"), "mid");
}

TEST_F(Zoom, ConsoleWithoutFontsLoadsNothing) {
    Editor& ed = start({{"TERM", "linux"}});
    EXPECT_EQ(ed.font_zoom()->zoom_label(), U"0pt");
    ed.font_reset();
    EXPECT_EQ(message(), "No PSF fonts found");
    ed.font_increase();
    EXPECT_EQ(message(), "No PSF fonts found in " + fonts_.path());
    ed._restore_startup_font();
    EXPECT_TRUE(sys_->runner.calls.empty());
    EXPECT_TRUE(sys_->console.requests.empty());
}

// The editor is built, and its first frame drawn, without waiting for the start-up size; the
// main loop's key wait looks at the size until it changes, and a key waiting is read at once.
// A key reader inside a command does not look, so nothing closes a notice behind the user's back.
TEST_F(Zoom, XtermStartupSizeIsAwaitedByTheMainLoopsKeyWait) {
    Editor& ed = start({{"TERM", "xterm"}});
    sys_->tty.size_at = [](int poll) { return std::pair<int, int>{poll <= 3 ? 80 : 100, 24}; };
    EXPECT_EQ(sys_->tty.resize_signals, 0);
    ed.draw();

    screen_.push('a');
    EXPECT_EQ(ed._main_loop_getch(), 'a');
    EXPECT_EQ(sys_->tty.resize_signals, 0);

    // The memory screen has no keys: a command's wait ends at once, without a look.
    EXPECT_THROW(ed._getch(), InputLost);
    EXPECT_EQ(sys_->tty.size_polls, 1);

    // The main loop's waits time out, and the third look sees the new size; the fake signal
    // reaches no handler, so the wait goes on.
    EXPECT_THROW(ed._main_loop_getch(), InputLost);
    EXPECT_EQ(sys_->tty.resize_signals, 1);
    EXPECT_FALSE(ed.font_zoom()->resize_poll_due());
}

// The start-up size taken in the main loop is no key: command mode, waiting for its letter,
// stays on.
TEST_F(Zoom, XtermStartupResizeIsNoKey) {
    Editor& ed = start({{"TERM", "xterm"}});
    sys_->tty.size_at = [](int poll) { return std::pair<int, int>{poll <= 2 ? 80 : 100, 24}; };
    sys_->tty.on_signal = [&] { EditorAccess::_sigwinch_pending(ed) = 1; };
    EditorAccess::_action_mode(ed) = true;
    ed._main_iteration();
    EXPECT_EQ(sys_->tty.resize_signals, 1);
    EXPECT_TRUE(ed._action_mode());
    EXPECT_TRUE(ed._sigwinch_pending());

    screen_.type("b");
    ed._main_iteration();
    EXPECT_FALSE(ed._sigwinch_pending());
    EXPECT_EQ(message(), "Bold on");
}

}  // namespace
}  // namespace quorbel
