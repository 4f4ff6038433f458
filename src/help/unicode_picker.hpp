// The Unicode character table screen: a filterable list of special characters with their
// codes, to be typed through the terminal's own Unicode input.
#pragma once

#include "core/screen.hpp"
#include "help/unicode_table.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// The table rows whose name or code contains the filter, any letter case, keeping only the
// first row of each code among them.
std::vector<const UnicodeTableEntry*> unicode_rows_shown(std::u32string_view filter);

// The title row's advice for typing a character in a terminal of this kind.
std::u32string_view unicode_table_hint(std::string_view terminal_kind);

// One opening of the table: the filter typed so far and the first shown row. Everything else
// is measured again for every frame.
class UnicodeTableView {
public:
    UnicodeTableView(Screen& screen, std::u32string_view hint) : screen_(screen), hint_(hint) {}

    void draw();
    // Applies one key, an ESC already completed by the escape decoder; false when the key
    // closes the table.
    bool handle_key(int key);

    const std::u32string& filter() const { return filter_; }
    int offset() const { return offset_; }

private:
    Screen& screen_;
    std::u32string hint_;
    std::u32string filter_;
    int offset_ = 0;
    // Of the frame last drawn: the keys scroll the list as it was seen.
    int shown_ = 0;
    int visible_ = 1;
};

}  // namespace quorbel
