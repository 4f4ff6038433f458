#!/usr/bin/env bash
# A plain-text file of one line of about a megabyte: typing at its start and in its middle,
# then saving, writes exactly the typed text into the line and nothing else changes.
source "$(dirname "$0")/lib.sh" "$1"

python3 - "$E2E_TMP" <<'PY'
import sys
words = ["caf\u00e9", "line", "paragraph", "\u00fcber", "text", "long"]
out, n = [], 0
while n < 500_000:
    w = words[len(out) % len(words)] + " "
    out.append(w)
    n += len(w)
head = "".join(out)
tail = head[::-1]
open(sys.argv[1] + "/long.txt", "w", encoding="utf-8").write(head + "MIDDLE" + tail)
open(sys.argv[1] + "/expected.txt", "w", encoding="utf-8").write("START " + head + "[mid]MIDDLE" + tail)
PY

e2e_start -- "$E2E_TMP/long.txt"
e2e_wait_for "Opened: long.txt" 30
e2e_type "START "
e2e_wait_for "START café line" 30

# Find puts the cursor on the marker in the middle; the next key typed lands there.
e2e_send C-f
e2e_wait_for " Find:"
e2e_type "MIDDLE"
e2e_send Enter
e2e_wait_for "Found 'MIDDLE' at line 1" 30
e2e_type "[mid]"
e2e_wait_for "[mid]MIDDLE" 30

e2e_send C-s
e2e_wait_for "Saved (TXT): long.txt" 30
cmp -s "$E2E_TMP/long.txt" "$E2E_TMP/expected.txt" || e2e_fail "the saved file is not the typed text in the long line"
e2e_send C-q
e2e_assert_exit 0
