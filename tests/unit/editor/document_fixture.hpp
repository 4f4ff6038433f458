// An editor on an in-memory screen with a document set up line by line.
#pragma once

#include "editor/editor.hpp"
#include "support/document_setup.hpp"
#include "support/memory_screen.hpp"
#include "support/temp_home.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorbel::test {

class DocumentTest : public ::testing::Test {
protected:
    TempHome home;
    MemoryScreen screen{24, 80};
    // Declared last, so it is constructed after the home and the screen it uses and destroyed
    // before them.
    Editor ed{screen, std::nullopt};

    void set_doc(const std::vector<std::u32string>& text, const std::vector<SpanList>& spans = {}) {
        set_document(ed, text, spans);
    }
    std::vector<std::u32string> doc() const { return {ed.lines().begin(), ed.lines().end()}; }
    SpanList spans(int ly) const { return ed.fmt_lines()[ly]; }
    // Sets the cursor fields directly, with no bounds check and none of the work of a cursor
    // movement, so the position must exist in the document.
    void at(int y, int x) {
        EditorAccess::cy(ed) = y;
        EditorAccess::cx(ed) = x;
    }
};

}  // namespace quorbel::test

namespace quorbel {
// GoogleTest finds this through the namespace of FormatSpan, so it has to stay in quorbel.
inline void PrintTo(const FormatSpan& s, std::ostream* os) { *os << "(" << s.start << "," << s.end << "," << s.fmt << ")"; }
}  // namespace quorbel
