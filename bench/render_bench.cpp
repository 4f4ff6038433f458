#include "bench_editor.hpp"
#include "editor/editor.hpp"
#include "support/memory_screen.hpp"
#include "support/editor_access.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <iterator>

#include <memory>
#include <set>
#include <string>

namespace {

using quorbel::Editor;

constexpr int PAGE_EVERY = 400;
const std::u32string PROSE =
    U"It was a bright cold day in April, and the clocks were striking thirteen; the wind blew dust "
    U"along the street\u2014and through the glass doors of the building\u2019s hall.";

// An editor on a 40x100 memory terminal holding `n` lines of wrapped prose with a bold word,
// a page break every 400 lines and a selection, the cursor in the middle and scrolled into view.
class Document {
public:
    explicit Document(int n) {
        quorbel::bench::quiet_surroundings();
        ed = std::make_unique<Editor>(screen, std::nullopt);
        quorbel::EditorAccess::_power_supply_dir(*ed) = "/nonexistent";  // the sysfs reads cost the same for every document
        std::set<int> breaks;
        for (int i = 0; i < n; i += PAGE_EVERY) breaks.insert(i);
        quorbel::EditorAccess::_doc(*ed).replace(0, 1, {std::vector<quorbel::Line>(static_cast<std::size_t>(n), quorbel::Line(PROSE)),
                                std::vector<quorbel::LineSpans>(static_cast<std::size_t>(n),
                                                                quorbel::LineSpans(quorbel::SpanList{{9, 13, quorbel::FMT_BOLD}})),
                                std::move(breaks)});
        quorbel::EditorAccess::cy(*ed) = n / 2;
        quorbel::EditorAccess::cx(*ed) = 10;
        quorbel::EditorAccess::_sel_anchor(*ed) = std::pair{ed->cy() > 0 ? ed->cy() - 1 : 0, 20};
        ed->_invalidate_map();
        ed->_ensure_cursor_visible();
        ed->draw();
    }
    quorbel::test::MemoryScreen screen{40, 100};
    std::unique_ptr<Editor> ed;
};

// One frame of an unchanged document: what find navigation and a cursor key cost.
void BM_DrawFrame(benchmark::State& state) {
    Document doc(static_cast<int>(state.range(0)));
    for (auto _ : state) doc.ed->draw();
}
BENCHMARK(BM_DrawFrame)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The word count alone, as a frame of an unchanged document asks for it.
void BM_WordCountUnchanged(benchmark::State& state) {
    Document doc(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(doc.ed->_word_count());
}
BENCHMARK(BM_WordCountUnchanged)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One key press as the main loop serves it: type a character, scroll, draw.
void BM_TypeAndDraw(benchmark::State& state) {
    Document doc(static_cast<int>(state.range(0)));
    Editor& ed = *doc.ed;
    quorbel::EditorAccess::_sel_anchor(ed).reset();
    const quorbel::Line original = ed.lines()[static_cast<std::size_t>(ed.cy())];
    const quorbel::LineSpans original_spans = ed.fmt_lines()[static_cast<std::size_t>(ed.cy())];
    for (auto _ : state) {
        ed.insert_char(U'x');
        ed._ensure_cursor_visible();
        ed.draw();
        if (ed.cx() > 60) {  // keep the line from growing without end
            state.PauseTiming();
            ed._apply_change(ed.cy(), ed.cy() + 1, {{original}, {original_spans}, ed._doc().block(ed.cy(), ed.cy() + 1).breaks});
            quorbel::EditorAccess::cx(ed) = 10;
            quorbel::EditorAccess::_undo_stack(ed).clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TypeAndDraw)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Enter and Backspace, each with its frame: every later line moves, so the caches shift.
void BM_SplitJoinAndDraw(benchmark::State& state) {
    Document doc(static_cast<int>(state.range(0)));
    Editor& ed = *doc.ed;
    quorbel::EditorAccess::_sel_anchor(ed).reset();
    for (auto _ : state) {
        ed.insert_newline();
        ed._ensure_cursor_visible();
        ed.draw();
        ed.backspace();
        ed._ensure_cursor_visible();
        ed.draw();
    }
}
BENCHMARK(BM_SplitJoinAndDraw)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A paragraph of about `length` characters, made by add(text, seed) from a seeded sequence.
template <class Add>
std::u32string seeded_paragraph(std::size_t length, std::uint32_t seed, Add add) {
    std::u32string text;
    while (text.size() < length) {
        seed = seed * 1103515245u + 12345u;
        add(text, seed);
    }
    text.resize(length);
    return text;
}

// A paragraph of about `length` characters of words of varied lengths, as running prose has them.
std::u32string varied_paragraph(std::size_t length) {
    static const char32_t* const words[] = {U"a",     U"rain",   U"fell",     U"over",       U"the",   U"quiet",
                                            U"harbour", U"while", U"lanterns", U"swung",     U"in",    U"wind",
                                            U"and",   U"nobody", U"remembered", U"whose", U"boat", U"it\u2019s", U"\u201Cwas\u201D"};
    return seeded_paragraph(length, 12345, [](std::u32string& text, std::uint32_t seed) {
        text += words[(seed >> 16) % std::size(words)];
        text += (seed >> 8) % 11 == 0 ? U", " : U" ";
    });
}

// A paragraph of about `length` characters of Chinese and Japanese writing: ideographs, kana and
// full-width punctuation, two cells each, with no space to break at.
std::u32string wide_paragraph(std::size_t length) {
    static const std::u32string_view pieces[] = {U"我们", U"今天", U"的", U"天气", U"很好", U"，", U"。", U"东京", U"では",
                                                 U"雨が", U"降って", U"いました", U"、", U"学生", U"图书馆", U"読んだ"};
    return seeded_paragraph(length, 54321,
                            [](std::u32string& text, std::uint32_t seed) { text += pieces[(seed >> 16) % std::size(pieces)]; });
}

// Keys typed at the start of the paragraph at the cursor of a 10-line document, with their
// frames; the paragraph given back to its first text every 50 keys, untimed.
class KeysAtParagraphStart {
public:
    explicit KeysAtParagraphStart(const std::u32string& text) : original_(text) {
        Editor& ed = *doc_.ed;
        quorbel::EditorAccess::_sel_anchor(ed).reset();
        restore();
        ed._ensure_cursor_visible();
        ed.draw();
    }
    // One key and its frame, in microseconds.
    double key_us() {
        Editor& ed = *doc_.ed;
        const auto t0 = std::chrono::steady_clock::now();
        ed.insert_char(U'x');
        ed._ensure_cursor_visible();
        ed.draw();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        if (ed.cx() > 50) {  // keep the paragraph at its length
            restore();
            // The view catches up on the restored paragraph here, not in the next timed key.
            ed._ensure_cursor_visible();
            ed.draw();
        }
        return us;
    }

private:
    void restore() {
        Editor& ed = *doc_.ed;
        ed._apply_change(ed.cy(), ed.cy() + 1, {{original_}, {quorbel::LineSpans()}, ed._doc().block(ed.cy(), ed.cy() + 1).breaks});
        quorbel::EditorAccess::cx(ed) = 0;
        quorbel::EditorAccess::_undo_stack(ed).clear();
    }

    Document doc_{10};
    const quorbel::Line original_;
};

// A key typed at the start of a paragraph of 1,000,000 characters, with its frame, against the
// same in a 10-line document of short paragraphs, taken in turn so that both see the machine
// alike: running prose (1), or a single sentence repeated to that length (2). In the repeated
// sentence, a word pushed off the first row moves the breaks of every row after it, and they
// never meet the old ones again: the worst case for a re-wrap that stops where the breaks meet.
// Chinese and Japanese without spaces (3, and 4 at 5,000,000 characters) move every row after
// the key by one character.
void BM_KeyAtParagraphStart(benchmark::State& state) {
    std::u32string text;
    const std::size_t length = state.range(0) == 4 ? 5'000'000 : 1'000'000;
    if (state.range(0) == 1) text = varied_paragraph(length);
    while (state.range(0) == 2 && text.size() < length) text += PROSE + U" ";
    if (state.range(0) >= 3) text = wide_paragraph(length);
    text.resize(length);
    KeysAtParagraphStart short_doc(PROSE), long_paragraph(text);
    double short_us = 0, long_us = 0;
    for (auto _ : state) {
        short_us += short_doc.key_us();
        long_us += long_paragraph.key_us();
    }
    const auto per = [&](double us) { return us / static_cast<double>(state.iterations()); };
    state.counters["baseline_us"] = per(short_us);
    state.counters["long_us"] = per(long_us);
    state.counters["ratio"] = long_us / short_us;
}
BENCHMARK(BM_KeyAtParagraphStart)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
