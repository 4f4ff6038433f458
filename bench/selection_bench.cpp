#include "bench_editor.hpp"
#include "editor/editor.hpp"
#include "support/editor_access.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using quorbel::Editor;

constexpr std::size_t LINES = 100000;

// A clipboard tool that keeps what it was given and prints it back.
class EchoClipboard : public quorbel::ProcessRunner {
public:
    quorbel::ProcessResult run(const std::vector<std::string>&, std::optional<std::string> input,
                               std::optional<std::chrono::milliseconds>, bool) override {
        quorbel::ProcessResult r;
        r.status = quorbel::ProcessResult::Status::Ok;
        r.exit_code = 0;
        if (input)
            held_ = std::move(*input);
        else
            r.out = held_;
        return r;
    }

private:
    std::string held_;
};

// The two answers of replace all, "the" and "a", over and over; Backspace first clears the
// remembered term that the first prompt offers.
class ReplaceAnswers : public quorbel::bench::SizedScreen {
public:
    int read_byte(int) override {
        static const std::string keys = "\x7fthe\ra\r";
        return static_cast<unsigned char>(keys[next_++ % keys.size()]);
    }

private:
    std::size_t next_ = 0;
};

// 100,000 lines of prose with a bold word each, the clipboard tool above, and a way back to
// this first state with empty histories (each round measures one command in a fresh session).
class Manuscript {
public:
    Manuscript()
        : lines(LINES, quorbel::Line(U"It was a dark and stormy night; the rain fell in \u201Ctorrents\u201D.")),
          spans(LINES, quorbel::LineSpans(quorbel::SpanList{{9, 13, quorbel::FMT_BOLD}})) {
        quorbel::bench::quiet_surroundings();
        ed = std::make_unique<Editor>(screen, std::nullopt);
        quorbel::EditorAccess::_clipboard_runner(*ed) = &clipboard;
        quorbel::EditorAccess::_clipboard_env(*ed) = quorbel::env_of({});
        reset();
    }
    void reset() {
        quorbel::EditorAccess::_doc(*ed).replace(0, ed->_doc().size(), {lines, spans, {}});
        quorbel::EditorAccess::cy(*ed) = quorbel::EditorAccess::cx(*ed) = 0;
        quorbel::EditorAccess::_sel_anchor(*ed).reset();
        quorbel::EditorAccess::_undo_stack(*ed).clear();
        quorbel::EditorAccess::_redo_stack(*ed).clear();
        ed->_invalidate_map();
        ed->_build_screen_map();
    }

    const std::vector<quorbel::Line> lines;
    const std::vector<quorbel::LineSpans> spans;
    ReplaceAnswers screen;
    EchoClipboard clipboard;
    std::unique_ptr<Editor> ed;
};

// Each round runs one command on the fresh manuscript; with the argument 1 it also takes the
// screen map that the next frame asks for, which is what the user waits for. One round runs
// unmeasured first: the first one in a process mostly measures the heap growing.
template <class Command>
void measure(benchmark::State& state, Command command) {
    Manuscript doc;
    const bool with_frame = state.range(0) == 1;
    auto round = [&] {
        command(*doc.ed);
        if (with_frame) benchmark::DoNotOptimize(doc.ed->_build_screen_map().size());
    };
    round();
    doc.reset();
    for (auto _ : state) {
        round();
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_SelectAllDelete(benchmark::State& state) {
    measure(state, [](Editor& ed) {
        ed.do_select_all();
        ed._delete_selection();
    });
}
BENCHMARK(BM_SelectAllDelete)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SelectAllBold(benchmark::State& state) {
    measure(state, [](Editor& ed) {
        ed.do_select_all();
        ed._apply_fmt_to_selection(quorbel::FMT_BOLD);
    });
}
BENCHMARK(BM_SelectAllBold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Through a tool that hands the text back, so paste compares it with the copy.
void BM_CopyPasteWholeDocument(benchmark::State& state) {
    measure(state, [](Editor& ed) {
        ed.do_select_all();
        ed.do_copy();
        ed.do_paste();
    });
}
BENCHMARK(BM_CopyPasteWholeDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllCommonWord(benchmark::State& state) {
    measure(state, [](Editor& ed) { ed.do_replace(); });
}
BENCHMARK(BM_ReplaceAllCommonWord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Undoing and redoing a whole-document step moves handles, never characters.
void BM_UndoRedoReplaceAll(benchmark::State& state) {
    Manuscript doc;
    doc.ed->do_replace();
    for (auto _ : state) {
        doc.ed->do_undo();
        doc.ed->do_redo();
    }
}
BENCHMARK(BM_UndoRedoReplaceAll)->Unit(benchmark::kMillisecond);

}  // namespace
