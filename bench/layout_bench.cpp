#include "bench_editor.hpp"
#include "editor/editor.hpp"
#include "support/editor_access.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <malloc.h>
#include <string>

namespace {

using quorbel::Editor;

using quorbel::bench::SizedScreen;

struct Novel {
    SizedScreen screen;
    Editor ed{screen, std::nullopt};

    explicit Novel(int n) {
        const std::u32string para =
            U"It was a bright cold day in April, and the clocks were striking thirteen; the wind blew "
            U"dust along the street\u2014and through the glass doors of the building\u2019s hall.";
        quorbel::LineBlock text;
        for (int i = 0; i < n; ++i) {
            if (i % 40 == 0) text.lines.emplace_back(U"# Chapter " + std::u32string(1, U'A' + i % 26));
            else text.lines.emplace_back(i % 3 == 0 ? std::u32string() : para);
        }
        for (int i = 0; i < n; i += 400) text.breaks.insert(i);
        quorbel::EditorAccess::_doc(ed).replace(0, 1, std::move(text));
        ed._invalidate_map();
        ed._build_screen_map();
    }
};

void BM_FullBuild100k(benchmark::State& state) {
    quorbel::bench::quiet_surroundings();
    Novel doc(100000);
    for (auto _ : state) {
        doc.ed._invalidate_map();
        benchmark::DoNotOptimize(doc.ed._build_screen_map().size());
    }
}
BENCHMARK(BM_FullBuild100k)->Unit(benchmark::kMillisecond);

// One paragraph wrapped at 78 cells: printable ASCII (arg 0) takes the short road of one cell per
// code point; ideographs and accented letters (arg 1) are measured character by character.
void BM_WrapParagraph(benchmark::State& state) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::u32string para;
    for (int i = 0; i < 20; ++i)
        para += state.range(0) == 0 ? U"It was a bright cold day in April, and the clocks were striking. "
                                    : U"四月晴れた寒い日で、時計が十三時を打っていた。 Caf\u00E9 na\u0308ive. ";
    for (auto _ : state) benchmark::DoNotOptimize(Editor::_chunks_for_line(para, 78).size());
}
BENCHMARK(BM_WrapParagraph)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Types one character after another into a paragraph line in the middle of the novel, each
// followed by the map that the next frame asks for.
void type_in_the_middle(Novel& doc, benchmark::State& state) {
    const int y = 50002;  // a paragraph line
    const quorbel::Line original = doc.ed.lines()[y];
    for (auto _ : state) {
        std::u32string text = doc.ed.lines()[y].str();
        text.insert(text.begin() + 10, U'x');
        doc.ed._apply_change(y, y + 1, {{quorbel::Line(std::move(text))}, {}, {}});
        benchmark::DoNotOptimize(doc.ed._build_screen_map().size());
        if (doc.ed.lines()[y].size() > 400) {
            doc.ed._apply_change(y, y + 1, {{original}, {}, {}});
        }
    }
}

void BM_TypeAndPatch100k(benchmark::State& state) {
    quorbel::bench::quiet_surroundings();
    Novel doc(100000);
    type_in_the_middle(doc, state);
}
BENCHMARK(BM_TypeAndPatch100k)->Unit(benchmark::kMicrosecond);

// The same with chapters folded elsewhere in the document: the patch still touches one chapter.
void BM_TypeWithFoldsAndPatch100k(benchmark::State& state) {
    quorbel::bench::quiet_surroundings();
    Novel doc(100000);
    quorbel::EditorAccess::_folded_chapters(doc.ed) = {0, 40, 99960};
    doc.ed._invalidate_map();
    doc.ed._build_screen_map();
    type_in_the_middle(doc, state);
}
BENCHMARK(BM_TypeWithFoldsAndPatch100k)->Unit(benchmark::kMicrosecond);

// Enter in the middle of line y and the join that undoes it, each followed by the map the next
// frame asks for: the time it takes, in microseconds.
double split_and_join_us(Editor& ed, int y) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::u32string text = ed.lines()[y].str();
    ed._apply_change(y, y + 1, {{quorbel::Line(text.substr(0, 30)), quorbel::Line(text.substr(30))}, {}, {}});
    benchmark::DoNotOptimize(ed._build_screen_map().size());
    ed._apply_change(y, y + 2, {{quorbel::Line(text)}, {}, {}});
    benchmark::DoNotOptimize(ed._build_screen_map().size());
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// Times `edit` on `folded` and on `plain`, the same document without folds, one after the
// other; the figures are the times and their ratio.
template <class Edit>
void beside_a_baseline(benchmark::State& state, Editor& folded, Editor& plain, Edit edit) {
    double with_folds = 0, without = 0;
    for (auto _ : state) {
        with_folds += edit(folded);
        without += edit(plain);
    }
    const auto per = [&](double us) { return us / static_cast<double>(state.iterations()); };
    state.counters["folds"] = static_cast<double>(folded._folded_chapters().size());
    state.counters["folded_us"] = per(with_folds);
    state.counters["baseline_us"] = per(without);
    state.counters["ratio"] = with_folds / without;
}

// Near the start of a document whose chapters are all folded: the thousands of folds below
// the change should cost nothing.
void BM_SplitJoinAboveAllFolds100k(benchmark::State& state) {
    quorbel::bench::quiet_surroundings();
    Novel folded(100000), plain(100000);
    folded.ed.do_fold_all_chapters();
    folded.ed._build_screen_map();
    // A paragraph line of the first chapter.
    beside_a_baseline(state, folded.ed, plain.ed, [](Editor& ed) { return split_and_join_us(ed, 2); });
}
BENCHMARK(BM_SplitJoinAboveAllFolds100k)->Unit(benchmark::kMicrosecond);

// Enter and Backspace, the editor's own commands, in the middle of one long chapter with a short
// chapter above it folded: neither the fold nor the rest of the chapter is the edit's business.
void BM_EnterAndBackspaceInALongChapterBelowAFold100k(benchmark::State& state) {
    quorbel::bench::quiet_surroundings();
    struct Book {
        SizedScreen screen;
        Editor ed{screen, std::nullopt};
        Book() {
            quorbel::LineBlock text;
            text.lines = {quorbel::Line(U"# Notes"), quorbel::Line(U"a note"), quorbel::Line(U"# Book")};
            for (int i = 0; i < 100000; ++i)
                text.lines.emplace_back(U"It was a bright cold day in April, and the clocks were striking thirteen.");
            quorbel::EditorAccess::_doc(ed).replace(0, 1, std::move(text));
            ed._invalidate_map();
            ed._build_screen_map();
        }
    } folded, plain;
    folded.ed.do_fold_chapter();  // the cursor is on the first header
    folded.ed._build_screen_map();
    beside_a_baseline(state, folded.ed, plain.ed, [](Editor& ed) {
        quorbel::EditorAccess::cy(ed) = 50000;
        quorbel::EditorAccess::cx(ed) = 30;
        const auto t0 = std::chrono::steady_clock::now();
        ed.insert_newline();
        benchmark::DoNotOptimize(ed._build_screen_map().size());
        ed.backspace();
        benchmark::DoNotOptimize(ed._build_screen_map().size());
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    });
}
BENCHMARK(BM_EnterAndBackspaceInALongChapterBelowAFold100k)->Unit(benchmark::kMicrosecond);

// Enter in the middle of a line and the join that undoes it: every later row moves.
void BM_SplitJoinAndPatch100k(benchmark::State& state) {
    quorbel::bench::quiet_surroundings();
    Novel doc(100000);
    const int y = 50002;  // a paragraph line
    for (auto _ : state) {
        const std::u32string text = doc.ed.lines()[y].str();
        doc.ed._apply_change(y, y + 1, {{quorbel::Line(text.substr(0, 30)), quorbel::Line(text.substr(30))}, {}, {}});
        benchmark::DoNotOptimize(doc.ed._build_screen_map().size());
        doc.ed._apply_change(y, y + 2, {{quorbel::Line(text)}, {}, {}});
        benchmark::DoNotOptimize(doc.ed._build_screen_map().size());
    }
}
BENCHMARK(BM_SplitJoinAndPatch100k)->Unit(benchmark::kMicrosecond);

// What the screen map and the word count hold for each line of a document of 1,000,000 short
// lines: heap bytes in use after building both, less those before, per line.
void BM_MapAndWordCountBytesPerLine(benchmark::State& state) {
    quorbel::bench::quiet_surroundings();
    constexpr int n = 1'000'000;
    for (auto _ : state) {
        SizedScreen screen;
        Editor ed{screen, std::nullopt};
        quorbel::LineBlock text;
        text.lines.reserve(n);
        for (int i = 0; i < n; ++i) text.lines.emplace_back(std::u32string(U"w") + static_cast<char32_t>(U'a' + i % 26) + U"rd");
        quorbel::EditorAccess::_doc(ed).replace(0, 1, std::move(text));
        malloc_trim(0);
        // Large blocks are mapped on their own and counted apart from the heap's blocks.
        const auto in_use = [] {
            const struct mallinfo2 m = mallinfo2();
            return m.uordblks + m.hblkhd;
        };
        const auto before = in_use();
        benchmark::DoNotOptimize(ed._build_screen_map().size());
        benchmark::DoNotOptimize(ed._word_count());
        const auto after = in_use();
        state.counters["bytes_per_line"] = (static_cast<double>(after) - static_cast<double>(before)) / n;
    }
}
BENCHMARK(BM_MapAndWordCountBytesPerLine)->Iterations(1)->Unit(benchmark::kMillisecond);

// Scrolling and the row lookup that every key press costs.
void BM_EnsureCursorVisible100k(benchmark::State& state) {
    quorbel::bench::quiet_surroundings();
    Novel doc(100000);
    int y = 0;
    for (auto _ : state) {
        quorbel::EditorAccess::cy(doc.ed) = y;
        quorbel::EditorAccess::cx(doc.ed) = 0;
        doc.ed._ensure_cursor_visible();
        y = (y + 7919) % 100000;
    }
}
BENCHMARK(BM_EnsureCursorVisible100k)->Unit(benchmark::kMicrosecond);

}  // namespace
