#!/usr/bin/env bash
# Combining marks beside wide characters: after each edit the row shows what a fresh start on
# the same text shows, with no blanks or stale cells left in a wide character's place.
source "$(dirname "$0")/lib.sh" "$1"

acute=$(printf '\xcc\x81')

# Typing between an ideograph and the accent on it moves the accent to the new letter.
printf '字%s\n' "$acute" >"$E2E_TMP/marks.txt"
e2e_start -s 40x8 -- "$E2E_TMP/marks.txt"
e2e_wait_for "Opened: marks.txt"
e2e_assert_row 1 " 字$acute"
e2e_send Right
e2e_wait_for "Col 2"
e2e_type "b"
e2e_wait_for "Col 3"
e2e_assert_row 1 " 字b$acute"
# Taking the letter away puts the accent back on the ideograph.
e2e_send BSpace
e2e_wait_for "Col 2"
e2e_assert_row 1 " 字$acute"
e2e_type "ｱ字"
e2e_wait_for "Col 4"
e2e_assert_row 1 " 字ｱ字$acute"

# A selection that ends between an ideograph and its accent, then is dropped again.
e2e_send Home
e2e_wait_for "Col 1"
e2e_send S-Right
e2e_wait_for "Col 2"
e2e_assert_row 1 " 字ｱ字$acute"
e2e_send S-Left
e2e_wait_for "Col 1"
e2e_send End
e2e_wait_for "Col 5"
e2e_send S-Left S-Left
e2e_wait_for "Col 3"
e2e_assert_row 1 " 字ｱ字$acute"
e2e_send Right
e2e_wait_for "Col 4"
e2e_assert_row 1 " 字ｱ字$acute"
e2e_send C-q
e2e_wait_for "Save before exit?"
e2e_type n
e2e_assert_exit 0
