#!/usr/bin/env bash
# The document limit of 20,000,000 characters: a larger file is refused when opened, and
# inserting or pasting that would grow a document past it is refused, the document untouched.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

DOCS="$E2E_TMP/docs"
mkdir -p "$DOCS"
# Lines of 99 characters; each line break counts as one character.
python3 - "$DOCS" <<'PY'
import sys
docs = sys.argv[1]
line = "a" * 99
with open(docs + "/over.txt", "w") as f:
    f.write("\n".join([line] * 200000) + "bc")          # 20,000,001 characters
with open(docs + "/near.txt", "w") as f:
    f.write("\n".join([line] * 199999 + ["b" * 96]))   # 4 short of the limit
PY
printf 'ab\ncd' >"$DOCS/five.txt"

e2e_start -- "$DOCS/over.txt"
e2e_wait_for "Error opening file: the document is larger than 20,000,000 characters" 120
e2e_send C-q
e2e_assert_exit 0 30

e2e_start -- "$DOCS/near.txt"
e2e_wait_for "Opened: near.txt" 120

e2e_send M-C-o
e2e_wait_for "Insert document: $DOCS"
e2e_type "fi"
e2e_wait_for ">  five.txt"
e2e_send Enter
e2e_wait_for "Insert refused: the document would grow past 20,000,000 characters." 60
files_wait_title near.txt clean

e2e_send S-Right S-Right S-Right S-Right S-Right C-c
e2e_wait_for "Copied 5 character(s)"
e2e_send End C-v
e2e_wait_for "Paste refused: the document would grow past 20,000,000 characters." 60
files_wait_title near.txt clean
e2e_assert_row 1 " $(printf 'a%.0s' $(seq 1 78))"
e2e_send C-q
e2e_assert_exit 0 30
