#!/usr/bin/env bash
# Keys as rxvt-unicode sends them: Home and End, learnt from its terminal description, move the
# cursor, and the letter typed next is text rather than a command; a shifted editing key, which
# ends in "$", is read whole.
source "$(dirname "$0")/lib.sh" "$1"

printf 'hello world\n' >"$E2E_TMP/keys.txt"
e2e_start -t rxvt-unicode-256color -- "$E2E_TMP/keys.txt"
e2e_wait_for "Opened: keys.txt"
e2e_send_bytes 1b 5b 38 7e  # End
e2e_wait_for "Col 12"
e2e_type "q"
e2e_wait_for "Col 13"
e2e_assert_row 1 " hello worldq"
e2e_send_bytes 1b 5b 37 7e  # Home
e2e_wait_for "Col 1 "
e2e_type "q"
e2e_wait_for "Col 2 "
e2e_assert_row 1 " qhello worldq"
e2e_assert_screen_lacks "Save before exit?"
# Shift+End, a key without a code of its own, types none of its bytes.
e2e_send_bytes 1b 5b 38 24
e2e_wait_for "CMD"
e2e_send Escape
e2e_type "x"
e2e_wait_for "Col 3 "
e2e_assert_row 1 " qxhello worldq"
e2e_send C-q
e2e_wait_for "Save before exit?"
e2e_type n
e2e_assert_exit 0
