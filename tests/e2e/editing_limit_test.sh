#!/usr/bin/env bash
# At the document limit of 20,000,000 characters every edit that would grow the document is
# refused and changes nothing: typing, Enter, a page break and replace all; one that makes room
# first is taken, and what is saved is what the editor held.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

REFUSED="Edit refused: the document would grow past 20,000,000 characters."
DOCS="$E2E_TMP/docs"
mkdir -p "$DOCS"
# 200,000 lines of 99 characters and one more on the last: the limit exactly.
python3 - "$DOCS" <<'PY'
import sys
line = "a" * 99
with open(sys.argv[1] + "/full.txt", "w") as f:
    f.write("\n".join([line] * 199999 + ["b" * 100]))
PY

# Inserted into an untitled document, which takes page breaks; the cursor ends on the last line.
e2e_start
e2e_wait_for "[No Name]"
e2e_send M-C-o
e2e_wait_for "Insert document: $E2E_TMP"
e2e_type "do"
e2e_wait_for ">  docs/"
e2e_send Enter
e2e_wait_for "Insert document: $DOCS"
e2e_type "fu"
e2e_wait_for ">  full.txt"
e2e_send Enter
e2e_wait_for "Inserted 200000 lines from full.txt" 120

# The refusal of the step just taken, cleared again by a key that edits nothing.
refused() {
  e2e_wait_for "$REFUSED" 60
  e2e_send Left
  files_wait_gone "$REFUSED"
}
e2e_type "x"
refused
e2e_send Enter
refused
e2e_send C-p
refused
e2e_send C-M-f
e2e_wait_for "Find:"
e2e_type "b"
e2e_send Enter
e2e_wait_for " Replace with:"
e2e_type "bb"
e2e_send Enter
refused

# Backspace makes room for one character, which is typed.
e2e_send End BSpace
e2e_type "z"
e2e_wait_for "bbbbbbbz"
e2e_send C-s
e2e_wait_for "Save as (.odt/.txt/.md/.fountain):"
e2e_type "$DOCS/out.txt"
e2e_send Enter
e2e_wait_for "Saved (TXT): out.txt" 120
e2e_send C-q
e2e_assert_exit 0 30
python3 - "$DOCS" <<'PY' || e2e_fail "out.txt is not full.txt with its last character made z"
import sys
docs = sys.argv[1]
full = open(docs + "/full.txt").read()
sys.exit(open(docs + "/out.txt").read() != full[:-1] + "z")
PY
