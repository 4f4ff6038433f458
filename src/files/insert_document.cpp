/*
 * Inserts a chosen document at the cursor. A path is picked, checked and read, and a failure on
 * the way shows a message and leaves the text alone. The cursor's line is then cut in two, its
 * left part joined to the front of the first inserted line and its right part to the end of the
 * last. The finished block of lines, spans and page breaks replaces that one line in a single
 * _replace_lines call.
 */
#include "core/document_limit.hpp"
#include "core/text.hpp"
#include "core/utf8.hpp"
#include "editor/editor.hpp"
#include "document/spans.hpp"
#include "files/document_reader.hpp"
#include "files/error_text.hpp"
#include "files/path_names.hpp"

#include <algorithm>
#include <filesystem>

namespace quorbel {

void Editor::do_insert_document() {
    const auto path = _file_browser(U"Insert document");
    stdscr.set_cursor_visible(1);
    if (!path) {
        _show_message(U"Insert cancelled.");
        return;
    }
    // With an error code, exists does not throw; a path whose status cannot be read is answered as
    // not found.
    std::error_code ec;
    if (!std::filesystem::exists(*path, ec)) {
        _show_message(U"File not found: " + utf8_decode(*path));
        return;
    }
    const std::string ext = file_extension(*path);
    if (std::find(DOCUMENT_EXTENSIONS.begin(), DOCUMENT_EXTENSIONS.end(), ext) == DOCUMENT_EXTENSIONS.end()) {
        _show_message(U"Unsupported format '" + utf8_decode(ext) + U"' \u2014 use .odt, .txt, .md, or .fountain");
        return;
    }
    DocumentContent doc;
    try {
        doc = read_document(*path);
    } catch (const std::exception& e) {
        _show_message(U"Insert error: " + error_text(e));
        return;
    }
    if (doc.lines.empty()) {
        _show_message(U"Document is empty, nothing inserted.");
        return;
    }
    // Gives each line a span list, empty where the reader supplied fewer, because the loop below
    // indexes both vectors by the same number.
    doc.fmt_lines.resize(doc.lines.size());
    // Weighed before the block is built, so that the refusal names the insert.
    if (grows_past_limit(doc_.length(), doc_.length() + joined_length(doc.lines))) {
        _show_message(growth_refusal(U"Insert"));
        return;
    }

    const int y = cy_;
    const int x = cx_;
    const int n = static_cast<int>(doc.lines.size());
    const Line& s = lines()[static_cast<std::size_t>(y)];
    const Line left = s.slice(0, static_cast<std::size_t>(x));
    const Line right = s.slice(static_cast<std::size_t>(x));
    auto [left_spans, right_spans] = _fmt_split_line(y, x);

    // A break before the cursor's line stays there, in front of the inserted text, as does one
    // that the inserted document has before its first line.
    LineBlock b;
    b.lines.reserve(static_cast<std::size_t>(n));
    b.spans.reserve(static_cast<std::size_t>(n));
    b.breaks = std::move(doc.pagebreak_lines);
    if (pagebreak_lines().contains(y)) b.breaks.insert(0);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (i > 0 && i < n - 1) {
            b.lines.push_back(doc.lines[k]);
            b.spans.push_back(std::move(doc.fmt_lines[k]));
            continue;
        }
        Line text = doc.lines[k];
        SpanList spans = doc.fmt_lines[k];
        // A single inserted line passes through both this branch and the next: "X" put at column 2
        // of "abcd" becomes "abX" and then "abXcd".
        if (i == 0) {
            text = concat(left, text);
            SpanList first = std::move(left_spans);
            const SpanList moved = shift_spans(spans, static_cast<int>(left.size()));
            first.insert(first.end(), moved.begin(), moved.end());
            spans = std::move(first);
        }
        if (i == n - 1) {
            text = concat(text, right);
            const int off = static_cast<int>(text.size() - right.size());
            const SpanList moved = shift_spans(right_spans, off);
            spans.insert(spans.end(), moved.begin(), moved.end());
        }
        b.lines.emplace_back(std::move(text));
        b.spans.emplace_back(std::move(spans));
    }
    // Taken before the block is moved away. Lines "X" and "Y" inserted at column 2 of "abcd" give
    // "abX" and "Ycd", so the cursor lands on the second at column 3 - 2 = 1, just before "cd".
    const int off = static_cast<int>(b.lines.back().size() - right.size());
    if (!_replace_lines(y, y + 1, std::move(b))) return;
    _set_cursor(y + n - 1, off);
    _show_message(U"Inserted " + number_text(n) + U" line" + (n == 1 ? U"" : U"s") + U" from " +
                  utf8_decode(base_name(*path)));
}

}  // namespace quorbel
