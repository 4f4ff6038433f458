// The title and status bars around the text area. The bar state says which are shown:
// 0 both, 1 the status bar only, 2 neither, 3 the title bar only; the toggle steps through
// them in that order.
#pragma once

namespace quorbel {

constexpr bool title_bar_shown(int bar_state) { return bar_state == 0 || bar_state == 3; }
constexpr bool status_bar_shown(int bar_state) { return bar_state == 0 || bar_state == 1; }

// The rows the shown bars take from the terminal.
constexpr int bar_rows(int bar_state) { return (title_bar_shown(bar_state) ? 1 : 0) + (status_bar_shown(bar_state) ? 1 : 0); }

}  // namespace quorbel
