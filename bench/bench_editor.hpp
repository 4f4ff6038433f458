// What every benchmark that builds an editor needs: a screen that has only a size, and
// surroundings that keep the user's configuration and the terminal's font out of reach.
#pragma once

#include "core/screen.hpp"
#include "fonts/environment.hpp"
#include "fonts/font_system.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quorbel::bench {

class SizedScreen : public Screen {
public:
    explicit SizedScreen(int rows = 40, int cols = 80) : rows_(rows), cols_(cols) {}
    int rows() const override { return rows_; }
    int cols() const override { return cols_; }
    void erase() override {}
    void clear() override {}
    void put(int, int, std::u32string_view, Attr) override {}
    void clear_to_eol(int, int) override {}
    void move_cursor(int, int) override {}
    void set_cursor_visible(int) override {}
    void refresh() override {}
    bool has_colors() const override { return false; }
    void init_pair(int, int, int) override {}
    int read_byte(int) override { return INPUT_LOST; }
    bool input_waiting() override { return false; }
    void set_raw_mode(bool) override {}
    void resize(int, int) override {}
    void query_size(int& r, int& c) override {
        r = rows_;
        c = cols_;
    }

private:
    int rows_, cols_;
};

// HOME in a scratch folder, and font zoom that sees no terminal and no console fonts, so that
// building an editor neither rewrites the user's settings nor changes the terminal's font.
inline void quiet_surroundings() {
    static const std::string home = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quorbel-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        return tmpl;
    }();
    setenv("HOME", home.c_str(), 1);
    static const FontSystem fonts = [] {
        FontSystem sys = system_font_system();
        sys.env = env_of({});
        sys.font_dirs.clear();
        return sys;
    }();
    install_font_system(&fonts);
}

}  // namespace quorbel::bench
