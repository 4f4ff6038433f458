// Puts text straight into an editor's document, as tests set one up.
#pragma once

#include "editor/editor.hpp"
#include "support/line_texts.hpp"
#include "support/editor_access.hpp"

#include <set>
#include <string>
#include <vector>

namespace quorbel::test {

// A whole document taken in as an opened one is, under the name and file it had: cursor at
// the start, nothing folded, selected or undoable.
inline void take_document(Editor& ed, DocumentContent doc) { ed._take_document(std::move(doc), ed.filepath(), ed._filepath_file()); }

inline void set_document(Editor& ed, const std::vector<std::u32string>& text, const std::vector<SpanList>& spans = {},
                         std::set<int> breaks = {}) {
    take_document(ed, testing::content_of(text, spans, std::move(breaks)));
}

// The page breaks, with the lines as they are; folds, map and word count follow.
inline void set_pagebreaks(Editor& ed, std::set<int> breaks) {
    LineBlock b = ed._doc().block(0, ed._doc().size());
    b.breaks = std::move(breaks);
    ed._apply_change(0, ed._doc().size(), std::move(b));
}

// One line's text changed as an edit changes it, with folds, map and word count following.
inline void change_line(Editor& ed, int i, std::u32string text) {
    LineBlock b = ed._doc().block(i, i + 1);
    b.lines[0] = std::move(text);
    ed._apply_change(i, i + 1, std::move(b));
}

// One line's text or spans changed behind the editor's back: nothing follows the change.
inline void set_line(Editor& ed, int i, std::u32string text) {
    LineBlock b = ed._doc().block(i, i + 1);
    b.lines[0] = std::move(text);
    EditorAccess::_doc(ed).replace(i, i + 1, std::move(b));
}
inline void set_spans(Editor& ed, int i, SpanList spans) {
    LineBlock b = ed._doc().block(i, i + 1);
    b.spans[0] = std::move(spans);
    EditorAccess::_doc(ed).replace(i, i + 1, std::move(b));
}

}  // namespace quorbel::test
