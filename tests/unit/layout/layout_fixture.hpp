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

// A row of the screen map with its text.
struct ShownRow {
    int line_index;
    int offset;
    std::u32string text;
    friend bool operator==(const ShownRow&, const ShownRow&) = default;
};

inline void PrintTo(const ShownRow& r, std::ostream* os) {
    *os << "(" << r.line_index << ", " << r.offset << ", \"" << utf8_encode(r.text) << "\")";
}

struct LayoutFixture {
    explicit LayoutFixture(int rows = 24, int cols = 12) : screen(rows, cols), ed(screen, std::nullopt) {}
    LayoutFixture(const LayoutFixture&) = delete;

    void set_doc(const std::vector<std::u32string>& text, std::set<int> pagebreaks = {}) {
        set_document(ed, text, {}, std::move(pagebreaks));
    }

    const ScreenRows& map() { return ed._build_screen_map(); }
    // The map's rows as the text area shows them.
    std::vector<ShownRow> shown() {
        std::vector<ShownRow> out;
        for (const ScreenRow& r : map()) out.push_back({r.line_index, r.offset, std::u32string(ed._map().row_text(ed.lines(), r).view())});
        return out;
    }

    TempHome home;
    MemoryScreen screen;
    Editor ed;
};

inline std::string show(const std::u32string& s) { return utf8_encode(s); }

}  // namespace quorbel::test

namespace quorbel {

inline void PrintTo(const ScreenRow& r, std::ostream* os) {
    *os << "(" << r.line_index << ", " << r.offset << ", " << r.length << (r.folded ? ", folded)" : ")");
}
inline void PrintTo(const LineChunk& c, std::ostream* os) { *os << "(" << c.offset << ", " << c.length << ")"; }

}  // namespace quorbel
