#include "bench_editor.hpp"
#include "editor/editor.hpp"
#include "support/editor_access.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using quorbel::Editor;

const std::u32string PROSE = U"It was a dark and stormy night; the rain fell in \u201Ctorrents\u201D.";

// An editor holding `n` lines of prose, each with a bold word, built without touching the
// user's configuration or the terminal's font.
class Novel {
public:
    explicit Novel(int n) {
        quorbel::bench::quiet_surroundings();
        ed = std::make_unique<Editor>(screen, std::nullopt);
        quorbel::EditorAccess::_doc(*ed).replace(0, 1, {std::vector<quorbel::Line>(static_cast<std::size_t>(n), quorbel::Line(PROSE)),
                                std::vector<quorbel::LineSpans>(static_cast<std::size_t>(n),
                                                                quorbel::LineSpans(quorbel::SpanList{{9, 13, quorbel::FMT_BOLD}})),
                                {}});
        quorbel::EditorAccess::cy(*ed) = n / 2;
        quorbel::EditorAccess::cx(*ed) = 10;
        ed->_build_screen_map();
    }
    quorbel::bench::SizedScreen screen{40, 100};
    std::unique_ptr<Editor> ed;
};

void BM_TypeCharacter(benchmark::State& state) {
    Novel novel(static_cast<int>(state.range(0)));
    Editor& ed = *novel.ed;
    const quorbel::Line original = ed.lines()[ed.cy()];
    const quorbel::LineSpans original_spans = ed.fmt_lines()[ed.cy()];
    for (auto _ : state) {
        ed.insert_char(U'x');
        if (ed.cx() > 40) {  // keep the line on one screen row
            ed._apply_change(ed.cy(), ed.cy() + 1, {{original}, {original_spans}, {}});
            quorbel::EditorAccess::cx(ed) = 10;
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
