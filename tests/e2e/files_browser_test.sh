#!/usr/bin/env bash
# Open and insert document through the file browser: moving, type-ahead, the parent folder,
# files that vanish or are damaged, and undo of an insert.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

LIB="$E2E_TMP/lib"
mkdir -p "$LIB/Archive" "$LIB/docs" "$LIB/Drafts" "$LIB/.secret"
printf 'start text' >"$LIB/start.txt"
printf 'ONE\nTWO' >"$LIB/two.txt"
printf 'last' >"$LIB/zeta.md"
printf 'hidden' >"$LIB/.hidden.txt"
printf 'not a package' >"$LIB/broken.odt"
printf 'chapter' >"$LIB/docs/chapter.md"
mkfifo "$LIB/pipe.txt"
touch "$LIB/README" "$LIB/notes.txt~"

# A package to open, written by the program itself.
e2e_start -- "$LIB/notes.odt"
e2e_wait_for "New file: notes.odt"
e2e_type "Notes body"
e2e_send C-s
e2e_wait_for "Saved (ODT): notes.odt"
e2e_send C-q
e2e_assert_exit 0

e2e_start -- "$LIB/start.txt"
e2e_wait_for "Opened: start.txt"
e2e_send C-o
e2e_wait_for "Open: $LIB"
e2e_wait_for ">  ../"
# Only folders and documents are listed, folders first; hidden names are left out by default.
listed=$(e2e_screen | sed -n '2,12p' | awk '{print $NF == "" ? "" : $0}' | sed 's/^[> ]  //; s/ .*//' | grep . | tr '\n' ' ')
[ "$listed" = "../ Archive/ docs/ Drafts/ broken.odt notes.odt pipe.txt start.txt two.txt zeta.md " ] || e2e_fail "listed: $listed"
e2e_assert_screen_has " ↑↓ move   Enter/→ open   ←/Bksp parent   ESC cancel"
# Type-ahead: d, then r narrow to Drafts; x matches nothing and is ignored; Backspace shortens
# the prefix without moving the selection.
e2e_type "d"
e2e_wait_for ">  docs/"
e2e_type "r"
e2e_wait_for ">  Drafts/"
e2e_wait_for " Filter: dr_"
e2e_type "x"
e2e_send BSpace
e2e_wait_for " Filter: d_"
e2e_assert_screen_has ">  Drafts/"
e2e_send BSpace
e2e_wait_for " ↑↓ move   Enter/→ open"
e2e_assert_screen_has ">  Drafts/"
# Into docs and back up: the folder left is selected again.
e2e_send Up
e2e_wait_for ">  docs/"
e2e_send Enter
e2e_wait_for "Open: $LIB/docs"
e2e_wait_for ">  ../"
e2e_assert_screen_has "chapter.md"
e2e_send Left
e2e_wait_for ">  docs/"
e2e_assert_row 0 " Open: $LIB"
# Backspace with no prefix goes up as well; Right enters.
e2e_send Right
e2e_wait_for "Open: $LIB/docs"
e2e_send BSpace
e2e_wait_for ">  docs/"
# Choosing a package opens it.
e2e_type "n"
e2e_wait_for ">  notes.odt"
e2e_send Enter
e2e_wait_for "Opened: notes.odt"
e2e_assert_screen_has "Notes body"
files_wait_title notes.odt clean

# A file removed after the listing, a damaged package and a pipe: both commands report them
# and change nothing.
# key | browser title | error message
while IFS='|' read -r key title error; do
  printf 'last' >"$LIB/zeta.md"
  e2e_send "$key"
  e2e_wait_for "$title: $LIB"
  e2e_type "z"
  e2e_wait_for ">  zeta.md"
  rm "$LIB/zeta.md"
  e2e_send Enter
  e2e_wait_for "File not found: $LIB/zeta.md"
  for bad in broken.odt pipe.txt; do
    e2e_send "$key"
    e2e_wait_for "$title: $LIB"
    e2e_type "$bad"
    e2e_wait_for ">  $bad"
    e2e_send Enter
    e2e_wait_for "$error"
    e2e_assert_row 1 " Notes body"
    files_wait_title notes.odt clean
    e2e_send Escape Escape  # into command mode and out again, which clears the message
    files_wait_gone "$error"
    # The first ESC already hides the message; a key sent before the second one is read would
    # be taken with it as one Alt combination.
    files_wait_gone "CMD — press a command key"
  done
done <<'CASES'
C-o|Open|Open error: 
M-C-o|Insert document|Insert error: 
CASES

# The question before opening over unsaved changes: c and ESC cancel, n goes on to the browser.
e2e_type "!"
files_wait_title notes.odt modified
for key in c Escape; do
  e2e_send C-o
  e2e_wait_for "Unsaved changes. Save before opening? [y/n/c]"
  e2e_send "$key"
  e2e_wait_for "Open cancelled."
  e2e_type "!"
  files_wait_gone "Open cancelled."
done
e2e_send C-o
e2e_wait_for "Unsaved changes. Save before opening? [y/n/c]"
e2e_type "n"
e2e_wait_for "Open: $LIB"
e2e_type "st"
e2e_wait_for ">  start.txt"
e2e_send Enter
e2e_wait_for "Opened: start.txt"
files_wait_title start.txt clean

# Inserting a document in the middle of a line is one step of undo.
e2e_send Home Right Right Right Right Right
e2e_send M-C-o
e2e_wait_for "Insert document: $LIB"
e2e_type "tw"
e2e_wait_for ">  two.txt"
e2e_send Enter
e2e_wait_for "Inserted 2 lines from two.txt"
e2e_assert_row 1 " startONE"
e2e_assert_row 2 " TWO text"
files_wait_title start.txt modified
e2e_type "#"
e2e_wait_for "TWO# text"
e2e_send C-z
e2e_wait_for "TWO text"
e2e_send C-z
e2e_wait_for "Undo."
e2e_assert_row 1 " start text"
e2e_assert_screen_lacks "TWO"
e2e_send C-z
e2e_wait_for "Nothing to undo."
e2e_assert_row 1 " start text"
e2e_send C-q
e2e_wait_for "Unsaved changes. Save before exit? [y/n/c]"
e2e_type "n"
e2e_assert_exit 0
