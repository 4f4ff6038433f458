#include "bench_editor.hpp"
#include "editor/editor.hpp"
#include "support/document_setup.hpp"
#include "support/editor_access.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

using quorbel::Editor;

constexpr int WORDS = 1000000;
constexpr int WORDS_PER_LINE = 23;

// A novel of a million words in about 44,000 paragraphs, with one word that occurs only a few
// paragraphs from the end: the find that the writer waits longest for.
class Novel {
public:
    Novel() {
        // Curly quotes and a dash, as prose has them, so that lines are stored as most are.
        static const std::u32string_view words[] = {U"the", U"lantern", U"swung", U"over", U"d\u00E9j\u00E0", U"harbour",
                                                    U"and", U"\u201Cquietly\u201D", U"rain", U"Wharf", U"a", U"stormy\u2014"};
        quorbel::bench::quiet_surroundings();
        ed = std::make_unique<Editor>(screen, std::nullopt);
        quorbel::DocumentContent text{{}, {}, {}, {}};
        unsigned seed = 1;
        std::u32string line;
        for (int w = 0; w < WORDS; ++w) {
            seed = seed * 1103515245u + 12345u;
            if (!line.empty()) line += U' ';
            line += words[(seed >> 16) % std::size(words)];
            if ((w + 1) % WORDS_PER_LINE == 0) {
                text.lines.push_back(std::move(line));
                line.clear();
            }
        }
        if (!line.empty()) text.lines.push_back(std::move(line));
        const std::size_t target = text.lines.size() - 5;
        text.lines.set(target, U"and the lighthouse keeper " + text.lines[target].str());
        quorbel::test::take_document(*ed, std::move(text));
        quorbel::EditorAccess::search_term(*ed) = U"lighthouse";
        ed->_invalidate_map();
        ed->_build_screen_map();
    }
    quorbel::bench::SizedScreen screen{40, 100};
    std::unique_ptr<Editor> ed;
};

// Find from the top of the document to the word near its end, cursor move and view included.
void BM_FindNearEnd(benchmark::State& state) {
    Novel novel;
    Editor& ed = *novel.ed;
    for (auto _ : state) {
        quorbel::EditorAccess::cy(ed) = quorbel::EditorAccess::cx(ed) = 0;
        quorbel::EditorAccess::scroll_y(ed) = 0;
        ed._find_next(ed.cy(), ed.cx() + 1);
    }
    if (ed.cy() != static_cast<int>(ed.lines().size()) - 5) state.SkipWithError("the term was not found where it stands");
}
BENCHMARK(BM_FindNearEnd)->Unit(benchmark::kMillisecond);

// Whether the term stands in the piece, each column compared once against its first character.
template <class Char>
bool holds(std::basic_string_view<Char> piece, std::basic_string_view<Char> term) {
    for (std::size_t c = 0; c + term.size() <= piece.size(); ++c)
        if (piece[c] == term[0] && piece.substr(c, term.size()) == term) return true;
    return false;
}

// The baseline: the same code points compared once against the term's first character, each
// line read as it is stored (one byte a code point where it is narrow), as find reads it, with
// no allocation per line; find should take at most twice as long.
void BM_FindNearEndBaseline(benchmark::State& state) {
    Novel novel;
    const Editor& ed = *novel.ed;
    const std::u32string_view term = ed.search_term();
    // Its code points all lie below U+0100.
    const std::string narrow_term(term.begin(), term.end());
    const std::u16string half_term(term.begin(), term.end());
    for (auto _ : state) {
        long long found = -1;
        for (std::size_t r = 0; r < ed.lines().size() && found < 0; ++r)
            ed.lines()[r].for_each_stored_piece(r == 0 ? 1 : 0, std::u32string_view::npos, [&](auto piece) {
                if constexpr (std::is_same_v<decltype(piece), std::string_view>) {
                    if (holds(piece, std::string_view(narrow_term))) found = static_cast<long long>(r);
                } else if constexpr (std::is_same_v<decltype(piece), std::u16string_view>) {
                    if (holds(piece, std::u16string_view(half_term))) found = static_cast<long long>(r);
                } else {
                    if (holds(piece, term)) found = static_cast<long long>(r);
                }
            });
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindNearEndBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
