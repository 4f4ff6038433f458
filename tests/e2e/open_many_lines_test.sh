#!/usr/bin/env bash
# A text file of many short lines, far longer than one read, opens whole: its last line is where
# it should be, and saving it gives back its bytes. Lines copied from it are still pasted whole
# after another document has taken its place.
source "$(dirname "$0")/lib.sh" "$1"

# PATH holds only what the program itself runs, so the copy stays in the program.
SYS="$E2E_TMP/sys"
mkdir -p "$SYS"
for prog in infocmp clear; do
  if p=$(command -v "$prog"); then ln -s "$p" "$SYS/$prog"; fi
done

DOC="$E2E_TMP/many.txt"
awk 'BEGIN { for (i = 1; i <= 40000; i++) print (i % 997 == 0 ? "caf\303\251 " i : "line " i) }' >"$DOC"
printf 'other\n' >"$E2E_TMP/other.txt"

e2e_start -e "PATH=$SYS" -- "$DOC"
e2e_wait_for "Opened: many.txt"
e2e_assert_row 1 " line 1"
e2e_send C-M-e
e2e_wait_for "Ln 40000/40000"
e2e_assert_screen_has " line 40000"

# An edit undone leaves the document as read; saving writes every line back.
e2e_type "x"
e2e_wait_for "line 40000x"
e2e_send BSpace
e2e_send C-s
e2e_wait_for "Saved"
[ "$(cat "$DOC")" = "$(awk 'BEGIN { for (i = 1; i <= 40000; i++) print (i % 997 == 0 ? "caf\303\251 " i : "line " i) }')" ] ||
  e2e_fail "saved: $(cmp "$DOC" <(awk 'BEGIN { for (i = 1; i <= 40000; i++) print (i % 997 == 0 ? "caf\303\251 " i : "line " i) }') 2>&1)"

e2e_send C-M-b S-Down S-Down S-Down
e2e_wait_for "Ln 4/40000"
e2e_send C-c
e2e_wait_for "Copied 21 character(s) (internal clipboard"
e2e_send C-o
e2e_wait_for "Open: $E2E_TMP"
e2e_type "ot"
e2e_wait_for ">  other.txt"
e2e_send Enter
e2e_wait_for "Opened: other.txt"
e2e_send C-v
e2e_wait_for "Pasted 21 character(s)."
e2e_assert_row 1 " line 1"
e2e_assert_row 2 " line 2"
e2e_assert_row 3 " line 3"
e2e_assert_row 4 " other"

e2e_send C-q
e2e_wait_for "[y/n/c]"
e2e_type "n"
e2e_assert_exit 0
