#!/usr/bin/env bash
# Replace all over occurrences far apart is one step: one undo brings every one back, one
# redo replaces them again, and the lines between stay as they were.
source "$(dirname "$0")/lib.sh" "$1"

printf 'cat one\nplain\nplain\nplain\nplain\nplain\nplain\nplain\nlast cat\n' >"$E2E_TMP/pets.txt"
e2e_start -- "$E2E_TMP/pets.txt"
e2e_wait_for "Opened: pets.txt"

e2e_send C-M-f
e2e_wait_for "Find:"
e2e_type "cat"
e2e_send Enter
e2e_wait_for " Replace with:"
e2e_type "dog"
e2e_send Enter
e2e_wait_for "Replaced 2 occurrence(s)."
e2e_assert_row 1 " dog one"
e2e_assert_row 5 " plain"
e2e_assert_row 9 " last dog"

e2e_send C-z
e2e_wait_for "Undo."
e2e_assert_row 1 " cat one"
e2e_assert_row 9 " last cat"

e2e_send M-C-z
e2e_wait_for "Redo."
e2e_assert_row 1 " dog one"
e2e_assert_row 9 " last dog"

e2e_send C-s
e2e_wait_for "Saved"
[ "$(cat "$E2E_TMP/pets.txt")" = "$(printf 'dog one\nplain\nplain\nplain\nplain\nplain\nplain\nplain\nlast dog')" ] ||
  e2e_fail "saved: $(cat "$E2E_TMP/pets.txt")"
e2e_send C-q
e2e_assert_exit 0
