/*
 * Finds chapters by scanning the lines for headers, and folds or unfolds them one at a time or all
 * together. The folds live in folded_chapters_, a set of header line indices; the text itself is
 * left alone. A command that changes the set moves the cursor off lines about to be hidden, then
 * invalidates the screen map and brings the cursor into view.
 */
#include "layout/chapters.hpp"

#include "editor/editor.hpp"

#include "core/text.hpp"

#include <algorithm>

namespace quorbel {

// Narrows [b, e) from both ends: in "#   One " b goes from 2 to 4 and e from 8 to 7, leaving
// "One".
std::u32string chapter_title(const Line& header) {
    std::size_t b = std::min<std::size_t>(2, header.size());
    std::size_t e = header.size();
    while (b < e && is_white_space(header[b])) ++b;
    while (e > b && is_white_space(header[e - 1])) --e;
    return b == e ? std::u32string(U"(untitled)") : header.copy(b, e - b);
}

bool Editor::_cursor_on_folded_chapter() const { return folded_chapters_.count(cy_) > 0; }

// Searches upwards from ly, which counts itself; text before the first header belongs to no
// chapter and gives nullopt.
std::optional<int> Editor::_find_chapter_header(int ly) const {
    for (int i = std::min(ly, static_cast<int>(lines().size()) - 1); i >= 0; --i)
        if (is_chapter_header(lines()[static_cast<std::size_t>(i)])) return i;
    return std::nullopt;
}

// Both ends are inclusive: with headers at 3 and 7 the body of 3 is {4, 6}. A header directly
// followed by another, or by the end of the document, has no body.
std::optional<std::pair<int, int>> Editor::_chapter_body_range(int header_ly) const {
    const int n = static_cast<int>(lines().size());
    const int first = header_ly + 1;
    int last = n - 1;
    for (int i = first; i < n; ++i) {
        if (is_chapter_header(lines()[static_cast<std::size_t>(i)])) {
            last = i - 1;
            break;
        }
    }
    if (first > last) return std::nullopt;
    return std::pair{first, last};
}

void Editor::do_fold_chapter() {
    const std::optional<int> h = _find_chapter_header(cy_);
    if (!h) {
        _show_message(U"Not inside a chapter (chapters start with '# ').");
        return;
    }
    const Line& header = lines()[static_cast<std::size_t>(*h)];
    // erase tells whether the index was present, so this one call both tests the fold and removes
    // it.
    if (folded_chapters_.erase(*h)) {
        _show_message(U"Chapter unfolded: " + chapter_title(header));
    } else {
        folded_chapters_.insert(*h);
        _show_message(U"Chapter folded: " + chapter_title(header));
        if (cy_ != *h) _set_cursor(*h, cx_);
    }
    _invalidate_map();
    _ensure_cursor_visible();
}

void Editor::do_fold_all_chapters() {
    std::vector<int> headers;
    for (std::size_t i = 0; i < lines().size(); ++i)
        if (is_chapter_header(lines()[i])) headers.push_back(static_cast<int>(i));
    if (headers.empty()) {
        _show_message(U"No chapters found (chapters start with '# ').");
        return;
    }
    const std::u32string count = number_text(headers.size());
    // A single open chapter is enough to fold them all; unfolding happens only when every header
    // is already folded.
    const bool any_unfolded =
        std::any_of(headers.begin(), headers.end(), [&](int h) { return !folded_chapters_.count(h); });
    if (any_unfolded) {
        folded_chapters_.insert(headers.begin(), headers.end());
        // The cursor is on no header here; above the first chapter the search finds nothing and it
        // stays put.
        if (!folded_chapters_.count(cy_)) {
            if (const std::optional<int> h = _find_chapter_header(cy_)) _set_cursor(*h, cx_);
        }
        _show_message(U"All " + count + U" chapters folded.");
    } else {
        folded_chapters_.clear();
        _show_message(U"All " + count + U" chapters unfolded.");
    }
    _invalidate_map();
    _ensure_cursor_visible();
}

}  // namespace quorbel
