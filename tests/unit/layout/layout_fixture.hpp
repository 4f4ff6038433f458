// An editor on an in-memory terminal with a document set directly, for layout tests.
#pragma once

#include "editor/editor.hpp"
#include "support/document_setup.hpp"
#include "support/memory_screen.hpp"
#include "support/temp_home.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace quorbel::test {

struct LayoutFixture {
    explicit LayoutFixture(int rows = 24, int cols = 12) : screen(rows, cols), ed(screen, std::nullopt) {}
    LayoutFixture(const LayoutFixture&) = delete;

    void set_doc(const std::vector<std::u32string>& text, std::set<int> pagebreaks = {}) {
        set_document(ed, text, {}, std::move(pagebreaks));
    }

    const std::vector<ScreenRow>& map() { return ed._build_screen_map(); }

    TempHome home;
    MemoryScreen screen;
    Editor ed;
};

inline std::string show(const std::u32string& s) { return utf8_encode(s); }

}  // namespace quorbel::test

namespace quorbel {

inline void PrintTo(const ScreenRow& r, std::ostream* os) {
    *os << "(" << r.line_index << ", " << r.offset << ", \"" << utf8_encode(r.text()) << "\")";
}
inline void PrintTo(const LineChunk& c, std::ostream* os) { *os << "(" << c.offset << ", \"" << utf8_encode(c.text()) << "\")"; }

}  // namespace quorbel
