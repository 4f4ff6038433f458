#!/usr/bin/env bash
# A paste: thousands of characters that arrive at once, longer than one read of the terminal and
# with characters of several bytes, go into the document as if typed key by key; the screen
# shows where they end and the saved file holds exactly them.
source "$(dirname "$0")/lib.sh" "$1"

printf 'first line\nsecond line' >"$E2E_TMP/notes.txt"
python3 - "$E2E_TMP" <<'PY'
import sys
words = ["caf\u00e9", "na\u00efve", "\u201cquoted\u201d", "\u6771\u4eac", "line", "words", "\u2014", "end"]
lines = [" ".join(words[(i + k) % len(words)] for k in range(12)) + f" {i}" for i in range(60)]
paste = "".join(line + "\n" for line in lines)
open(sys.argv[1] + "/paste.txt", "w", encoding="utf-8").write(paste)
open(sys.argv[1] + "/expected.txt", "w", encoding="utf-8").write(paste + "first line\nsecond line")
PY

e2e_start -- "$E2E_TMP/notes.txt"
e2e_wait_for "Opened: notes.txt"
# paste-buffer sends the line breaks as carriage returns, as a terminal's paste does.
e2e_tmux load-buffer -b burst "$E2E_TMP/paste.txt"
e2e_tmux paste-buffer -b burst -t "$E2E_SESSION"
e2e_wait_for "Ln 61/62" 60
e2e_assert_screen_has "東京 line words — end café naïve “quoted” 東京 line words — 59"
e2e_assert_screen_has "first line"

e2e_send C-s
e2e_wait_for "Saved (TXT): notes.txt" 30
cmp -s "$E2E_TMP/notes.txt" "$E2E_TMP/expected.txt" || e2e_fail "the saved file is not the pasted text before the old lines"
e2e_send C-q
e2e_assert_exit 0
