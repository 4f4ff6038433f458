/*
 * Checks how the console font controller picks a start font, steps through the sizes found in the
 * font directories and loads each one, first with the setfont program and then with a console
 * request. A successful step moves the position, saves the name and sends one resize signal; a
 * failed one does none of these. The fakes record each process call, console request and signal,
 * so the tests can also prove that nothing happened. The list of fonts is read when a controller
 * is built, so files and settings have to be in place before that.
 */
#include "config/settings.hpp"
#include "config/settings_store.hpp"
#include "fonts/console_font_ctrl.hpp"
#include "support/font_fakes.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorbel {
namespace {

using test::FakeProcessRunner;

// A home with a settings file, a font directory, and fakes for setfont and the console.
class ConsoleFonts : public ::testing::Test {
protected:
    // The controller looks for fonts just in this temporary directory, so fonts installed on the
    // machine running the tests cannot change the results.
    ConsoleFonts() : scoped_home_(home_.path()) { sys_.dirs = {fonts_.path()}; }

    // Writes uncompressed PSF2 data whatever the file name says; a .gz name needs its contents
    // compressed separately.
    void add_font(const std::string& file, unsigned width, unsigned height) {
        testing::write_file(fonts_ / file, test::psf2_font(width, height));
    }
    // 8x8 "small", 8x16 "mid", 16x32 "big"
    void add_three() {
        add_font("small.psf", 8, 8);
        add_font("mid.psf.gz", 8, 16);
        // Replaces the plain bytes that add_font wrote under this name with a real gzip stream, so
        // one of the three fonts has to be decompressed to be used.
        testing::write_file(fonts_ / "mid.psf.gz", test::gzip(test::psf2_font(8, 16)));
        add_font("big.psf", 16, 32);
    }
    void save_console_font(SettingValue v) {
        // Starts from empty settings, so the saved file holds this one key and nothing of an
        // earlier case.
        Settings cfg;
        cfg.set("console_font", std::move(v));
        save_config(cfg);
    }
    std::optional<std::string> saved_console_font() {
        Settings cfg = load_config();
        const SettingValue* v = cfg.find("console_font");
        if (!v) return std::nullopt;
        // Gives text for any type of value, so a name stored as a number compares like any other
        // name. An absent key gives nullopt instead of an empty string.
        return format_setting_value(*v);
    }
    void setfont_works() {
        sys_.runner.respond = [](const FakeProcessRunner::Call&) { return FakeProcessRunner::ok(); };
    }

    // The order matters: home_ must be built before scoped_home_, which takes its path, and
    // members are destroyed in reverse, so the home setting ends before its directory goes.
    testing::TempDir home_;
    testing::ScopedHome scoped_home_;
    testing::TempDir fonts_;
    test::FakeFontSystem sys_;
};

TEST_F(ConsoleFonts, StartsAtTheSavedFontElseTheMiddle) {
    const char* names[] = {"a", "b", "c", "d", "12"};
    // Heights 8, 10, 12, 14 and 16 keep all five fonts, since one font is kept per size. The
    // middle of the five is index 2, "c".
    for (unsigned i = 0; i < 5; ++i) add_font(std::string(names[i]) + ".psf", 8, 8 + 2 * i);

    struct Case {
        std::optional<SettingValue> saved;
        const char* selected;
    };
    // No usable name means the middle font, but a name that is not among the fonts means the
    // first. That is why "removed" and true both give "a", while an empty string gives "c".
    const Case cases[] = {
        {std::nullopt, "c"},
        {SettingValue(std::string("d")), "d"},
        {SettingValue(std::string("removed")), "a"},
        {SettingValue(std::string("")), "c"},
        {SettingValue(std::int64_t{12}), "12"},  // the name "12" reads back as a number
        // false and 0 (also as the reader gives "no", "false" and "0") name no font.
        {SettingValue(false), "c"},
        {SettingValue(std::int64_t{0}), "c"},
        {parse_setting_value("no"), "c"},
        {parse_setting_value("false"), "c"},
        {parse_setting_value("0"), "c"},
        {SettingValue(true), "a"},
    };
    for (const auto& c : cases) {
        if (c.saved) save_console_font(*c.saved);
        else save_config(Settings{});
        SettingsStore settings;
        ConsoleFontCtrl ctrl(settings, sys_.get());
        EXPECT_EQ(ctrl.current_name(), c.selected) << (c.saved ? format_setting_value(*c.saved) : "(none)");
    }
    // Building a controller only chooses a font; nothing is loaded until a step or the start-up
    // call.
    EXPECT_TRUE(sys_.runner.calls.empty());
    EXPECT_TRUE(sys_.console.requests.empty());
}

TEST_F(ConsoleFonts, StepsLoadRememberAndSignal) {
    add_three();
    setfont_works();
    SettingsStore settings;
    ConsoleFontCtrl ctrl(settings, sys_.get());
    ASSERT_EQ(ctrl.current_name(), "mid");
    EXPECT_EQ(ctrl.current_label(), "8x16");

    EXPECT_EQ(ctrl.increase(), "Zoom 3/3: big (16x32)");
    EXPECT_EQ(ctrl.current_name(), "big");
    EXPECT_EQ(saved_console_font(), "big");
    ASSERT_EQ(sys_.runner.calls.size(), 1u);
    EXPECT_EQ(sys_.runner.calls[0].argv, (std::vector<std::string>{"setfont", fonts_ / "big.psf"}));
    EXPECT_EQ(sys_.runner.calls[0].timeout, std::chrono::milliseconds(4000));
    EXPECT_EQ(sys_.tty.resize_signals, 1);

    // At the end of the range the step answers without loading, saving or signalling.
    EXPECT_EQ(ctrl.increase(), "Already at largest font (16x32)");
    EXPECT_EQ(ctrl.reset(), "Zoom 2/3: mid (8x16)");
    // A reset to the font already current still loads it again, which can repair a console whose
    // font was changed from outside.
    EXPECT_EQ(ctrl.reset(), "Zoom 2/3: mid (8x16)");
    EXPECT_EQ(ctrl.decrease(), "Zoom 1/3: small (8x8)");
    EXPECT_EQ(ctrl.decrease(), "Already at smallest font (8x8)");
    EXPECT_EQ(saved_console_font(), "small");
    // One for the first increase, two for the resets and one for the decrease. The two "Already
    // at" answers add nothing, and the signal count agrees.
    EXPECT_EQ(sys_.runner.calls.size(), 4u);
    EXPECT_EQ(sys_.tty.resize_signals, 4);
    EXPECT_TRUE(sys_.console.requests.empty());
}

TEST_F(ConsoleFonts, AFontThatFailsToLoadIsNeitherSavedNorKept) {
    add_three();
    // Saved beforehand, so the check below can tell an untouched setting from one that was never
    // written.
    save_console_font(std::string("mid"));
    sys_.runner.respond = [](const FakeProcessRunner::Call&) { return FakeProcessRunner::failed(1); };
    SettingsStore settings;
    ConsoleFontCtrl ctrl(settings, sys_.get());

    // The message gives the full path in a command that the user can run by hand.
    EXPECT_EQ(ctrl.increase(), "Failed to set font big (try: sudo setfont " + fonts_ / "big.psf" + ")");
    EXPECT_EQ(ctrl.current_name(), "mid");
    EXPECT_EQ(ctrl.current_label(), "8x16");
    EXPECT_EQ(saved_console_font(), "mid");
    EXPECT_EQ(sys_.tty.resize_signals, 0);
    // Both ways were tried: setfont, then the console request.
    EXPECT_EQ(sys_.runner.calls.size(), 1u);
    EXPECT_EQ(sys_.console.requests, std::vector<unsigned long>{KDFONTOP});
}

TEST_F(ConsoleFonts, WithoutSetfontTheConsoleRequestLoadsTheFont) {
    add_three();
    sys_.console.is_console = true;  // setfont is missing: the fake runner finds nothing
    SettingsStore settings;
    ConsoleFontCtrl ctrl(settings, sys_.get());
    EXPECT_EQ(ctrl.decrease(), "Zoom 1/3: small (8x8)");
    EXPECT_EQ(ctrl.increase(), "Zoom 2/3: mid (8x16)");  // decompressed from mid.psf.gz
    ASSERT_EQ(sys_.console.fonts.size(), 2u);
    // fonts[0] is the 8x8 font of the decrease, so the second entry belongs to the increase.
    const auto& mid = sys_.console.fonts[1];
    EXPECT_EQ(mid.desc.op, KD_FONT_OP_SET);
    EXPECT_EQ(mid.desc.width, 8u);
    EXPECT_EQ(mid.desc.height, 16u);
    EXPECT_EQ(mid.desc.charcount, 256u);
    // The test font fills glyph g with the byte g + 1. At 8 pixels a row is one byte and a slot is
    // 32 rows, so bytes 0 to 15 are glyph 0 (value 1), 16 to 31 are padding and byte 32 begins
    // glyph 1 (value 2).
    EXPECT_EQ(mid.data[0], 1);
    EXPECT_EQ(mid.data[15], 1);
    EXPECT_EQ(mid.data[16], 0);
    EXPECT_EQ(mid.data[32], 2);
    EXPECT_EQ(saved_console_font(), "mid");
}

TEST_F(ConsoleFonts, NoFontsAnswerWithoutDoingAnything) {
    SettingsStore settings;
    ConsoleFontCtrl ctrl(settings, sys_.get());
    EXPECT_FALSE(ctrl.available());
    EXPECT_EQ(ctrl.current_name(), "(none)");
    EXPECT_EQ(ctrl.current_label(), "?");
    EXPECT_EQ(ctrl.increase(), "No PSF fonts found in " + fonts_.path());
    EXPECT_EQ(ctrl.decrease(), "No PSF fonts found in " + fonts_.path());
    EXPECT_EQ(ctrl.reset(), "No PSF fonts found");
    // Both calls must be harmless with an empty list, as the checks below show: no process, no
    // signal and no saved name.
    ctrl.apply_startup();
    ctrl.restore_startup();
    EXPECT_EQ(ctrl.zoom_label(), U"0pt");
    EXPECT_TRUE(sys_.runner.calls.empty());
    EXPECT_EQ(sys_.tty.resize_signals, 0);
    EXPECT_FALSE(saved_console_font());

    sys_.dirs = {fonts_ / "x", fonts_ / "y"};
    // The directory list is changed after the first controller was built, so a new one is made to
    // see it. Several directories are joined by a comma and a space.
    EXPECT_EQ(ConsoleFontCtrl(settings, sys_.get()).decrease(), "No PSF fonts found in " + fonts_ / "x" + ", " + fonts_ / "y");
}

// Fonts are scanned once; a file that has since become junk or gone is not sent to the console.
TEST_F(ConsoleFonts, ConsoleRequestRefusesWhatIsNoFont) {
    add_three();
    sys_.console.is_console = true;  // setfont is missing: only the console request is left
    SettingsStore settings;
    ConsoleFontCtrl ctrl(settings, sys_.get());
    // Done after the scan, so the controller still lists both fonts and finds the damage just when
    // it reads the file to load it.
    testing::write_file(fonts_ / "big.psf", "junk");
    std::filesystem::remove(fonts_ / "small.psf");

    EXPECT_EQ(ctrl.increase(), "Failed to set font big (try: sudo setfont " + fonts_ / "big.psf" + ")");
    // The failed increase left the position at "mid", so this step goes to "small" and not back
    // from "big".
    EXPECT_EQ(ctrl.decrease(), "Failed to set font small (try: sudo setfont " + fonts_ / "small.psf" + ")");
    EXPECT_EQ(ctrl.current_name(), "mid");
    // The contents are checked before any request is made, so the console never sees the junk.
    EXPECT_TRUE(sys_.console.requests.empty());
    EXPECT_EQ(sys_.tty.resize_signals, 0);
    EXPECT_FALSE(saved_console_font());
}

TEST(KdFontOpGlyphs, EachGlyphGetsA32RowSlot) {
    struct Case {
        // row_bytes is the width rounded up to whole bytes, so 17 pixels take 3. charcount is 256
        // or 512, whichever first holds the glyphs: 10 gives 256 and 300 gives 512.
        unsigned width, height, count, row_bytes, charcount;
    };
    const Case cases[] = {
        {8, 16, 256, 1, 256}, {12, 24, 10, 2, 256}, {17, 32, 300, 3, 512}, {32, 32, 512, 4, 512}, {1, 1, 1, 1, 256},
    };
    for (const auto& c : cases) {
        std::string font = test::psf2_font(c.width, c.height, c.count);
        auto info = psf_parse(font);
        ASSERT_TRUE(info);
        auto glyphs = kdfontop_glyphs(*info, font);
        ASSERT_TRUE(glyphs);
        // For 12x24 with 10 glyphs a slot is 2 * 32 = 64 bytes, of which 2 * 24 = 48 carry pixels,
        // and 256 slots make 16384 bytes.
        const std::size_t slot = c.row_bytes * 32, used = c.row_bytes * c.height;
        ASSERT_EQ(glyphs->size(), c.charcount * slot) << c.width << "x" << c.height;
        EXPECT_EQ(kdfontop_charcount(c.count), c.charcount);
        for (std::size_t g = 0; g < c.charcount; ++g) {
            // Slots past the font's own glyphs must be zero. The fill wraps at a byte, so glyph
            // 255 is zero as well.
            unsigned char fill = g < c.count ? static_cast<unsigned char>((g + 1) & 0xFF) : 0;
            for (std::size_t b = 0; b < slot; ++b) {
                unsigned char want = b < used ? fill : 0;
                if ((*glyphs)[g * slot + b] != want) {
                    ADD_FAILURE() << c.width << "x" << c.height << " glyph " << g << " byte " << b;
                    // Ends the outer loop too, so a wrong layout gives one message per case and
                    // not thousands.
                    g = c.charcount;
                    break;
                }
            }
        }
    }
    // Geometry that does not belong to the content is refused.
    std::string font = test::psf2_font(8, 16);
    EXPECT_FALSE(kdfontop_glyphs(PsfHeaderInfo{8, 16, 512, 16, 32}, font));
}

}  // namespace
}  // namespace quorbel
