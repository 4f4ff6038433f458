#!/usr/bin/env bash
# Selecting with Shift+arrows, the mark and select all; find with its navigation; replace all
# and its undo.
source "$(dirname "$0")/lib.sh" "$1"

row_is() { [ "$(e2e_row "$1")" = "$2" ]; }
wait_row() { e2e_until 15 "row $1 did not become \"$2\"" row_is "$1" "$2"; }
# The terminal cursor as "column,row"; it moves even while a message hides the status bar.
cursor_is() { [ "$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_x},#{cursor_y}')" = "$1" ]; }
wait_cursor() { e2e_until 15 "the cursor did not reach $1" cursor_is "$1"; }

printf 'alpha beta\ngamma beta delta\nbeta\n' >"$E2E_TMP/words.txt"
e2e_start -- "$E2E_TMP/words.txt"
e2e_wait_for "Opened: words.txt"

# Find starts right of the cursor; Right and Left step through the occurrences, round the
# document both ways.
e2e_send C-f
e2e_wait_for " Find:"
e2e_type "beta"
e2e_send Enter
e2e_wait_for "Found 'beta' at line 1  (← prev  → next)"
e2e_send Right
e2e_wait_for "Found 'beta' at line 2  (← prev  → next)"
e2e_send Right
e2e_wait_for "Found 'beta' at line 3  (← prev  → next)"
e2e_send Right
e2e_wait_for "Found 'beta' at line 1  (← prev  → next)"
e2e_send Left
e2e_wait_for "Found 'beta' at line 3  (← prev  → next)"
# Any other key ends navigation and acts at the found place.
e2e_type "X"
e2e_wait_for "Xbeta"
e2e_assert_row 3 " Xbeta"

# The term is offered again; a term that is nowhere says so at every step.
e2e_send C-f
e2e_wait_for "Find: beta"
e2e_send BSpace
e2e_type "zeta"
e2e_send Enter
e2e_wait_for "'zeta' not found."
e2e_send Right
# The key that ends navigation keeps the message; the next one read clears it.
e2e_send End
wait_cursor 6,3
e2e_assert_screen_has "'zeta' not found."
e2e_send End
e2e_wait_for "Ln 3/3"
e2e_send C-f
e2e_wait_for "Find: zeta"
e2e_send Escape
e2e_wait_for "Find cancelled."
e2e_send C-f
e2e_wait_for "Find: zeta"
e2e_send BSpace Enter
e2e_wait_for "Empty search term."

# Replace all is one step: a single undo brings every occurrence back and keeps the earlier
# edit.
e2e_send C-M-f
e2e_wait_for "Find: zeta"
e2e_send BSpace
e2e_type "beta"
e2e_send Enter
e2e_wait_for " Replace with:"
e2e_type "BETA"
e2e_send Enter
e2e_wait_for "Replaced 3 occurrence(s)."
e2e_assert_row 1 " alpha BETA"
e2e_assert_row 2 " gamma BETA delta"
e2e_assert_row 3 " XBETA"
e2e_send C-z
e2e_wait_for "Undo."
e2e_assert_row 1 " alpha beta"
e2e_assert_row 2 " gamma beta delta"
e2e_assert_row 3 " Xbeta"
e2e_send Escape
e2e_type "r"
e2e_wait_for "Find: beta"
e2e_send Enter
e2e_wait_for " Replace with:"
e2e_send Escape
e2e_wait_for "Replace cancelled."
e2e_send C-M-f
e2e_wait_for "Find: beta"
e2e_send BSpace
e2e_type "omega"
e2e_send Enter Enter
e2e_wait_for "'omega' not found."

# Shift+arrows select across lines and Delete removes the selection; the mark selects as the
# cursor moves and clears on a second press.
e2e_send C-M-b
e2e_wait_for "Ln 1/3"
e2e_send S-Down S-Right S-Right
e2e_wait_for "Col 3"
reversed=$(e2e_attr_row 1 7)$(e2e_attr_row 2 7)
[ "$reversed" = " [alpha beta] [ga]mma beta delta" ] || e2e_fail "the selection shows as \"$reversed\""
e2e_send Delete
wait_row 1 " mma beta delta"
e2e_send C-l
e2e_wait_for "Anchor set — navigate to extend, press mark key or ESC to cancel"
e2e_send Right Right Right Right
e2e_wait_for "Col 5"
[ "$(e2e_attr_row 1 7)" = " [mma ]beta delta" ] || e2e_fail "the marked selection shows as \"$(e2e_attr_row 1 7)\""
e2e_send Delete
wait_row 1 " beta delta"
e2e_send C-l
e2e_wait_for "Anchor set"
e2e_send C-l
e2e_wait_for "Selection cleared"
e2e_send Right Delete
e2e_wait_for "bta delta"

# Select all twice clears; select all and Delete empties the document, undo restores it.
e2e_send C-a
e2e_wait_for "All selected."
e2e_send C-a
e2e_wait_for "Selection cleared."
e2e_send C-a Delete
e2e_wait_for "Ln 1/1"
e2e_assert_screen_lacks "bta delta"
e2e_send C-z
e2e_wait_for "Xbeta"
e2e_assert_row 1 " bta delta"
e2e_send C-q
e2e_wait_for "Unsaved changes. Save before exit? [y/n/c]"
e2e_type "n"
e2e_assert_exit 0
