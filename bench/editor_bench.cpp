#include "core/screen.hpp"
#include "editor/editor.hpp"
#include "fonts/font_system.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using quorbel::Editor;

class NullScreen : public quorbel::Screen {
public:
    int rows() const override { return 40; }
    int cols() const override { return 100; }
    void erase() override {}
    void clear() override {}
    void put(int, int, std::u32string_view, quorbel::Attr) override {}
    void clear_to_eol(int, int) override {}
    void move_cursor(int, int) override {}
    void set_cursor_visible(int) override {}
    void refresh() override {}
    bool has_colors() const override { return false; }
    void init_pair(int, int, int) override {}
    int read_byte(int) override { return quorbel::INPUT_LOST; }
    void set_raw_mode(bool) override {}
    void resize(int, int) override {}
    void query_size(int& r, int& c) override {
        r = 40;
        c = 100;
    }
};

const std::u32string PROSE = U"It was a dark and stormy night; the rain fell in torrents.";

// An editor holding `n` lines of prose, each with a bold word, built without touching the
// user's configuration or the terminal's font.
class Novel {
public:
    explicit Novel(int n) {
        const auto home = std::filesystem::temp_directory_path() / "quorbel-bench-home";
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        fonts.env = quorbel::env_of({});
        fonts.font_dirs.clear();
        quorbel::install_font_system(&fonts);
        ed = std::make_unique<Editor>(screen, std::nullopt);
        ed->lines.assign(static_cast<std::size_t>(n), quorbel::Line(PROSE));
        ed->fmt_lines.assign(static_cast<std::size_t>(n), quorbel::LineSpans(quorbel::SpanList{{9, 13, quorbel::FMT_BOLD}}));
        ed->cy = n / 2;
        ed->cx = 10;
        ed->_build_screen_map();
    }
    ~Novel() { quorbel::install_font_system(nullptr); }
    quorbel::FontSystem fonts = quorbel::system_font_system();
    NullScreen screen;
    std::unique_ptr<Editor> ed;
};

void BM_TypeCharacter(benchmark::State& state) {
    Novel novel(static_cast<int>(state.range(0)));
    Editor& ed = *novel.ed;
    const quorbel::Line original = ed.lines[ed.cy];
    const quorbel::LineSpans original_spans = ed.fmt_lines[ed.cy];
    for (auto _ : state) {
        ed.insert_char(U'x');
        if (ed.cx > 40) {  // keep the line on one screen row
            ed.lines[ed.cy] = original;
            ed.fmt_lines[ed.cy] = original_spans;
            ed._update_map_lines(ed.cy, ed.cy + 1, 1);
            ed.cx = 10;
        }
    }
}
BENCHMARK(BM_TypeCharacter)->Arg(1000)->Arg(100000);

// Undo of one typed character, then redo to have it back for the next round.
void BM_UndoRedoTyping(benchmark::State& state) {
    Novel novel(static_cast<int>(state.range(0)));
    Editor& ed = *novel.ed;
    ed.insert_char(U'x');
    for (auto _ : state) {
        ed.do_undo();
        ed.do_redo();
    }
}
BENCHMARK(BM_UndoRedoTyping)->Arg(1000)->Arg(100000);

// A whole-document snapshot copies handles only: the cost follows the number of lines.
void BM_UndoDeleteLine(benchmark::State& state) {
    Novel novel(static_cast<int>(state.range(0)));
    Editor& ed = *novel.ed;
    for (auto _ : state) {
        ed.delete_line();
        ed.do_undo();
    }
}
BENCHMARK(BM_UndoDeleteLine)->Arg(1000)->Arg(100000);

}  // namespace
