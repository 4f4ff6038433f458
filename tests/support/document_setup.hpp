// Puts text straight into an editor's document, as tests set one up.
#pragma once

#include "editor/editor.hpp"
#include "support/line_texts.hpp"

#include <set>
#include <string>
#include <vector>

namespace quorbel::test {

// The whole document: folds cleared, cursor at the start, screen map and word count out of date.
inline void set_document(Editor& ed, const std::vector<std::u32string>& text, const std::vector<SpanList>& spans = {},
                         std::set<int> breaks = {}) {
    ed._take_document(testing::content_of(text, spans, std::move(breaks)));
    ed._folded_chapters.clear();
    ed.cx = ed.cy = 0;
    ed._invalidate_map();
}

// The page breaks, with the lines as they are; folds, map and word count follow.
inline void set_pagebreaks(Editor& ed, std::set<int> breaks) {
    LineBlock b = ed._doc.block(0, ed._doc.size());
    b.breaks = std::move(breaks);
    ed._apply_change(0, ed._doc.size(), std::move(b));
}

// One line's text changed as an edit changes it, with folds, map and word count following.
inline void change_line(Editor& ed, int i, std::u32string text) {
    LineBlock b = ed._doc.block(i, i + 1);
    b.lines[0] = std::move(text);
    ed._apply_change(i, i + 1, std::move(b));
}

// One line's text or spans changed behind the editor's back: nothing follows the change.
inline void set_line(Editor& ed, int i, std::u32string text) {
    LineBlock b = ed._doc.block(i, i + 1);
    b.lines[0] = std::move(text);
    ed._doc.replace(i, i + 1, std::move(b));
}
inline void set_spans(Editor& ed, int i, SpanList spans) {
    LineBlock b = ed._doc.block(i, i + 1);
    b.spans[0] = std::move(spans);
    ed._doc.replace(i, i + 1, std::move(b));
}

}  // namespace quorbel::test
