// Deleting, formatting and pasting a selection and replace all patch the screen map instead of
// rebuilding it; after each of many random commands the map must be up to date and equal a
// full build.
#include "core/utf8.hpp"
#include "support/document_setup.hpp"
#include "select_fixture.hpp"
#include "support/editor_access.hpp"

#include <random>

namespace quorbel::test {
namespace {

class MapPatchTest : public SelectTest {};

TEST_F(MapPatchTest, SelectionCommandsLeaveTheMapAFullBuildWouldGive) {
    // The mix is chosen for wrapping and chapters: one word has 12 characters and cannot fit a row
    // of 10, spaces and "- " give places to break, and "# " at the start of a line makes a header.
    const std::u32string words[] = {U"ab", U"cdefg", U" ", U"hijklmnopqrs", U"- ", U"# ", U"x y", U""};
    const std::string terms[] = {"ab", " ", "# ", "x y", "g"};
    const std::string replacements[] = {"", "# ", "long replacement text", "Q"};
    screen.resize(24, 14);  // rows of 10 characters
    int patched_with_folds = 0;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        // A failure message names the seed and the step. pick takes a plain remainder, because the
        // standard distributions may give different numbers in different libraries.
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        // Joins up to five words. Without breaks the result has no newline and can serve as one
        // document line; with breaks about one part in four is a newline, so a paste can span
        // several lines.
        auto random_text = [&](bool breaks) {
            std::u32string s;
            for (int k = pick(6); k > 0; --k) s += breaks && pick(4) == 0 ? U"\n" : words[pick(8)];
            return s;
        };
        std::vector<std::u32string> start;
        for (int i = 1 + pick(30); i > 0; --i) start.push_back((pick(3) == 0 ? U"# " : U"") + random_text(false));
        set_doc(start);
        set_pagebreaks(ed, {});
        // The editor and the process-wide internal clipboard outlive a seed, so folds, selection
        // and clipboard are emptied before the map is built afresh.
        EditorAccess::_folded_chapters(ed).clear();
        EditorAccess::_sel_anchor(ed).reset();
        EditorAccess::_internal_clipboard().clear();
        EditorAccess::_internal_clipboard_fmt().clear();
        EditorAccess::_internal_clipboard_pbl().clear();
        ed._invalidate_map();
        ed._build_screen_map();

        std::optional<std::string> foreign;  // what the clipboard tool answers; none: no tool
        // A call that carries input is a copy and is answered as if the tool were missing. Other
        // calls read foreign by reference, so each paste below decides by setting it whether a
        // tool answers.
        tools.respond = [&](const FakeProcessRunner::Call& call) {
            if (call.input || !foreign) return FakeProcessRunner::not_found();
            return FakeProcessRunner::ok(*foreign);
        };
        auto random_position = [&] {
            const int y = pick(static_cast<int>(ed.lines().size()));
            // The added 1 allows the position after the last character, and also keeps pick from
            // dividing by zero on an empty line.
            return std::pair{y, pick(static_cast<int>(ed.lines()[static_cast<std::size_t>(y)].size()) + 1)};
        };
        auto random_selection = [&] {
            const auto [ay, ax] = random_position();
            const auto [y, x] = random_position();
            select(ay, ax, y, x);
        };

        int patched = 0;
        for (int step = 0; step < 300; ++step) {
            // Commands 0 to 5 must patch the map, with paste drawn twice as often as the others.
            // Folding, page breaks and undo (6 to 8) may leave it stale.
            const int what = pick(9);
            switch (what) {
            case 0:
                random_selection();
                ed._delete_selection();
                break;
            case 1:
                random_selection();
                ed._apply_fmt_to_selection(pick(2) ? FMT_BOLD : FMT_ITALIC);
                break;
            case 2:
                random_selection();
                ed.do_copy();
                break;
            case 3:
            case 4: {
                foreign.reset();
                if (pick(2)) foreign = utf8_encode(random_text(true));
                if (pick(3) == 0) random_selection();
                else {
                    EditorAccess::_sel_anchor(ed).reset();
                    const auto [y, x] = random_position();
                    at(y, x);
                }
                ed.do_paste();
                break;
            }
            case 5: {
                // The delete byte clears the term offered from an earlier round, so that the new
                // one is not appended to it.
                screen.type("\x7f" + terms[pick(5)] + "\r" + replacements[pick(4)] + "\r");
                ed.do_replace();
                break;
            }
            case 6:
                at(random_position().first, 0);
                ed.do_fold_chapter();
                break;
            case 7:
                if (pick(2) == 0) ed.do_fold_all_chapters();
                else {
                    std::set<int> breaks(ed.pagebreak_lines().begin(), ed.pagebreak_lines().end());
                    // Picking a line that already has a break clears them all, so the set does not
                    // just keep growing.
                    if (!breaks.insert(pick(static_cast<int>(ed.lines().size()))).second) breaks.clear();
                    set_pagebreaks(ed, breaks);
                }
                ed._invalidate_map();
                break;
            default:
                ed.do_undo();
                break;
            }
            // Bytes left over from a prompt would be read by a later command and blur which step
            // went wrong.
            ASSERT_TRUE(screen.input.empty());
            // Both values must be read before the map is built, since building ends the stale
            // state and may raise the rebuild count.
            const bool patchable = !ed._map().stale();
            const int builds = ed._map().rebuilds();
            ed._build_screen_map();
            // The selection commands never fall back to a full rebuild.
            if (what <= 5) {
                ASSERT_TRUE(patchable && ed._map().rebuilds() == builds) << "seed " << seed << " step " << step << " command " << what;
            }
            if (patchable && ed._map().rebuilds() == builds) {
                ++patched;
                if (!ed._folded_chapters().empty()) ++patched_with_folds;
                // Copies are needed because the forced full build below replaces the contents of
                // the same map object.
                const std::vector<ScreenRow> map(ed._map().rows());
                const std::vector<int> starts(ed._map().line_starts());
                const RowPositions seps = ed._map().separator_prefix();
                ed._invalidate_map();
                ASSERT_EQ(ed._build_screen_map(), map) << "seed " << seed << " step " << step;
                ASSERT_EQ(ed._map().line_starts(), starts) << "seed " << seed << " step " << step;
                ASSERT_EQ(ed._map().separator_prefix(), seps) << "seed " << seed << " step " << step;
            }
            ed._build_screen_map();
        }
        // Guards against a test that compares nothing. Six of the nine commands have to patch,
        // which makes about 200 of 300 steps, so 150 leaves room for chance.
        EXPECT_GT(patched, 150) << "seed " << seed;
    }
    EXPECT_GT(patched_with_folds, 80);
}

}  // namespace
}  // namespace quorbel::test
