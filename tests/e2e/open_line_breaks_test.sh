#!/usr/bin/env bash
# A text file opens with every kind of line break ending a line (CR LF as one), its other
# characters whole, and each line laid out in rows as wide as the window: short lines as they
# are, a long list item wrapped under its marker. Saving writes the lines back with line feeds,
# none after the last.
source "$(dirname "$0")/lib.sh" "$1"

DOC="$E2E_TMP/breaks.txt"
printf 'alpha\r\nbeta\rgamma\xc2\x85delta\xe2\x80\xa8caf\xc3\xa9 \xe4\xb8\x80\xe4\xba\x8c\ttab\n- an item long enough to wrap in a window of fifty columns or so\n' >"$DOC"

e2e_start -s 50x12 -- "$DOC"
e2e_wait_for "Opened: breaks.txt"
e2e_assert_row 1 " alpha"
e2e_assert_row 2 " beta"
e2e_assert_row 3 " gamma"
e2e_assert_row 4 " delta"
e2e_assert_screen_has " café 一二"
e2e_assert_row 6 " - an item long enough to wrap in a window of"
e2e_assert_row 7 "   fifty columns or so"
e2e_send Right
e2e_wait_for "Ln 1/6 "
e2e_assert_screen_has "│ 22 words │"

e2e_send C-s
e2e_wait_for "Saved"
expected=$(printf 'alpha\nbeta\ngamma\ndelta\ncaf\xc3\xa9 \xe4\xb8\x80\xe4\xba\x8c\ttab\n- an item long enough to wrap in a window of fifty columns or so')
[ "$(cat "$DOC")" = "$expected" ] || e2e_fail "saved: $(od -c "$DOC" | head -5)"

e2e_send C-q
e2e_assert_exit 0

# No line feed follows the last line: a word and an empty last line are saved as the word and
# one line feed, which opens again as the word alone.
DOC="$E2E_TMP/ends.txt"
printf 'word\n\n' >"$DOC"
e2e_start -- "$DOC"
e2e_wait_for "Opened: ends.txt"
e2e_send Down
e2e_wait_for "Ln 2/2 "
e2e_send C-s
e2e_wait_for "Saved"
[ "$(od -An -c "$DOC" | tr -d ' ')" = 'word\n' ] || e2e_fail "saved: $(od -c "$DOC")"
e2e_send C-q
e2e_assert_exit 0
e2e_start -- "$DOC"
e2e_wait_for "Opened: ends.txt"
e2e_send Down
e2e_wait_for "Ln 1/1 "
e2e_send C-q
e2e_assert_exit 0
