// The selected stretch of text, between the anchor and the cursor, earlier end first.
#pragma once

namespace quorbel {

// Never empty: (start_line, start_col) lies strictly before (end_line, end_col); end_col is
// exclusive.
struct SelectionRange {
    int start_line = 0;
    int start_col = 0;
    int end_line = 0;
    int end_col = 0;
    friend bool operator==(const SelectionRange&, const SelectionRange&) = default;
};

}  // namespace quorbel
