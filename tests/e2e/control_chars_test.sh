#!/usr/bin/env bash
# Control characters in a document from another program: a tab shows as one blank cell, any
# other as the replacement character; each takes one column, and both are saved as they were.
source "$(dirname "$0")/lib.sh" "$1"

printf 'a\tb\x01c\n' >"$E2E_TMP/tabs.txt"
e2e_start -- "$E2E_TMP/tabs.txt"
e2e_wait_for "Opened: tabs.txt"
e2e_assert_row 1 " a b�c"
e2e_send End
e2e_wait_for "Col 6"
[ "$(e2e_cursor)" = "6 1" ] || e2e_fail "the cursor is at $(e2e_cursor), expected 6 1"
e2e_type "!"
e2e_wait_for "Col 7"
e2e_assert_row 1 " a b�c!"
e2e_send C-s
e2e_wait_for "Saved"
e2e_send C-q
e2e_assert_exit 0
[ "$(cat "$E2E_TMP/tabs.txt")" = "$(printf 'a\tb\x01c!')" ] || e2e_fail "the saved text is $(od -c "$E2E_TMP/tabs.txt")"
