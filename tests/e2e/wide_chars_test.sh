#!/usr/bin/env bash
# Wide characters take two cells and combining marks none: soft wrap, the title bar, the file
# browser, the prompt line and the cursor place them in cells, and nothing passes the right edge.
source "$(dirname "$0")/lib.sh" "$1"

repeat() {  # TEXT COUNT
  local s="" i
  for ((i = 0; i < $2; i++)); do s+=$1; done
  printf '%s' "$s"
}

cursor_at() { [ "$(e2e_cursor)" = "$1" ]; }
wait_cursor() { e2e_until 15 "the cursor is at $(e2e_cursor), expected $1" cursor_at "$1"; }

# Fifty ideographs on a 40-column screen: 38 cells of text hold 19 of them a row.
{ repeat 一 50; printf '\nafter\n'; } >"$E2E_TMP/wide.txt"
e2e_start -s 40x10 -- "$E2E_TMP/wide.txt"
e2e_wait_for "Opened: wide.txt"
e2e_assert_row 1 " $(repeat 一 19)"
e2e_assert_row 2 " $(repeat 一 19)"
e2e_assert_row 3 " $(repeat 一 12)"
e2e_assert_row 4 " after"
e2e_send End
e2e_wait_for "Col 51"
wait_cursor "25 3"
# Typed ideographs join the row they fit on.
e2e_type "二三"
e2e_wait_for "Col 53"
e2e_assert_row 3 " $(repeat 一 12)二三"
wait_cursor "29 3"
e2e_send C-q
e2e_wait_for "Save before exit?"
e2e_type n
e2e_assert_exit 0

# A decomposed accent: the cursor after it stands right after the letter it sits on, while the
# column shown still counts the mark.
printf 'cafe\xcc\x81\n' >"$E2E_TMP/accent.txt"
e2e_start -- "$E2E_TMP/accent.txt"
e2e_wait_for "Opened: accent.txt"
e2e_send End
e2e_wait_for "Col 6"
wait_cursor "5 1"
e2e_type "!"
e2e_wait_for "Col 7"
e2e_assert_row 1 " cafe$(printf '\xcc\x81')!"
wait_cursor "6 1"

# Ideographs typed at the prompt line: each takes two cells, the cursor stands after them.
e2e_send C-f
e2e_wait_for " Find:"
e2e_type "漢字テスト"
e2e_until 15 "the prompt row is \"$(e2e_row 23)\"" eval '[ "$(e2e_row 23)" = " Find: 漢字テスト" ]'
wait_cursor "17 23"
e2e_send Left Left
wait_cursor "13 23"
e2e_assert_row 23 " Find: 漢字テスト"
e2e_send Escape
e2e_until 15 "the prompt stayed open" eval '! e2e_screen_has " Find:"'
e2e_send C-q
e2e_wait_for "Save before exit?"
e2e_type n
e2e_assert_exit 0

# A file name of 35 ideographs: the title bar cuts it in cells and stays on its row; the file
# browser shortens it to its name column.
name="$(repeat 漢字 17)漢.txt"
printf 'hello\n' >"$E2E_TMP/$name"
e2e_start -- "$E2E_TMP/$name"
e2e_wait_for "Opened:"
e2e_assert_row 0 " Quorbel 1.0 │ $(repeat 漢字 16)"
e2e_assert_row 1 " hello"
e2e_send C-o
e2e_wait_for "Open: $E2E_TMP"
e2e_wait_for "  $(repeat 漢字 12) …  "
e2e_assert_screen_has "Enter/→ open"
e2e_send Escape
e2e_wait_for "Open cancelled."
e2e_assert_row 0 " Quorbel 1.0 │ $(repeat 漢字 16)"
e2e_send C-q
e2e_assert_exit 0
