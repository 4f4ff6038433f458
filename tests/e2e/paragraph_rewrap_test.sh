#!/usr/bin/env bash
# Typing in one long paragraph re-wraps it as far as its rows move: a word pushed down at the
# start carries every later row along, deleting pulls it back up, and the word count follows.
source "$(dirname "$0")/lib.sh" "$1"

# 300 words of five letters on one line; at 40 columns (38 cells of text) six fit on a row.
words=$(seq -f 'w%04g' 1 300 | paste -sd ' ')
printf '%s\n' "$words" >"$E2E_TMP/para.txt"

row_is() { [ "$(e2e_row "$1")" = "$2" ]; }
wait_row() { e2e_until 10 "row $1 is \"$(e2e_row "$1")\", expected \"$2\"" row_is "$1" "$2"; }

e2e_start -s 40x20 -- "$E2E_TMP/para.txt"
e2e_wait_for "Opened: para.txt"
wait_row 1 " w0001 w0002 w0003 w0004 w0005 w0006"
wait_row 2 " w0007 w0008 w0009 w0010 w0011 w0012"

# Three letters still fit on the first row; the fourth pushes w0006 down, and every row after.
e2e_type "xxx"
wait_row 1 " xxxw0001 w0002 w0003 w0004 w0005 w0006"
e2e_type "x"
wait_row 1 " xxxxw0001 w0002 w0003 w0004 w0005"
wait_row 2 " w0006 w0007 w0008 w0009 w0010 w0011"
e2e_wait_for "│ 300 word"
e2e_send End
e2e_wait_for "w0300"
e2e_assert_screen_has " w0294 w0295 w0296 w0297 w0298 w0299"
e2e_assert_screen_lacks "w0299 w0300"

# Deleting the letters at the start pulls the words back up, to the last row.
e2e_send Home Delete Delete Delete Delete
wait_row 1 " w0001 w0002 w0003 w0004 w0005 w0006"
e2e_send End
e2e_wait_for " w0295 w0296 w0297 w0298 w0299 w0300"
e2e_wait_for "│ 300 word"

# A space typed inside a word splits it, and the count sees one more word.
e2e_send Home Right Right Right
e2e_type " "
wait_row 1 " w00 01 w0002 w0003 w0004 w0005 w0006"
e2e_wait_for "│ 301 word"

e2e_send C-q
e2e_wait_for "Save before exit?"
e2e_type "n"
e2e_assert_exit 0
