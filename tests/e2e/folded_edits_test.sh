#!/usr/bin/env bash
# Edits and undo that would leave the cursor in a folded chapter's body open that chapter, so
# that what is edited is always on screen.
source "$(dirname "$0")/lib.sh" "$1"

FOLDED="Folded (ESC # to unfold)"

# Starts the editor on a fresh two-chapter document with chapter One folded and the cursor on
# the header of chapter Two.
start_with_one_folded() {
  printf '# One\nbody one\n# Two\nbody two\n' >"$E2E_TMP/book.txt"
  e2e_start -- "$E2E_TMP/book.txt"
  e2e_wait_for "Opened: book.txt"
  e2e_send Escape
  sleep 0.1
  e2e_type "#"
  e2e_wait_for "$FOLDED"
  e2e_assert_screen_lacks "body one"
  e2e_send Down
  e2e_wait_for "Ln 3/4"
}

assert_unfolded() {
  e2e_wait_for "$1"
  e2e_assert_screen_lacks "$FOLDED"
}

# Undo of typing in a body that was folded since.
printf '# One\nbody one\n# Two\nbody two\n' >"$E2E_TMP/book.txt"
e2e_start -- "$E2E_TMP/book.txt"
e2e_wait_for "Opened: book.txt"
e2e_send Down
e2e_type "X"
e2e_wait_for "Xbody one"
e2e_send Escape
sleep 0.1
e2e_type "#"
e2e_wait_for "$FOLDED"
e2e_send C-z
e2e_wait_for "Undo."
assert_unfolded "body one"
e2e_assert_screen_lacks "Xbody one"
e2e_send C-q
e2e_wait_for "Unsaved changes"
e2e_type "n"
e2e_assert_exit 0

# Delete at column 0 of the next header: it joins the body above, which opens.
start_with_one_folded
e2e_send Home DC
assert_unfolded " Two"
e2e_assert_screen_has "body one"
e2e_type "Y"
e2e_wait_for "Y Two"

# Ctrl+Y on the next header: its body joins the folded one, which opens.
start_with_one_folded
e2e_send C-y
assert_unfolded "body two"
e2e_assert_screen_lacks "# Two"
e2e_type "Z"
e2e_wait_for "Zbody two"

# Backspace at column 0 of the next header joins it onto the hidden last body line.
start_with_one_folded
e2e_send Home BSpace
assert_unfolded "body one# Two"
e2e_type "W"
e2e_wait_for "body oneW# Two"

# A page break at column 0 of a folded header in an ODT document moves the cursor onto the
# first body line, which is then shown.
e2e_start -- "$E2E_TMP/novel.odt"
e2e_wait_for "New file: novel.odt"
e2e_type "intro"
e2e_send Enter
e2e_type "# One"
e2e_send Enter
e2e_type "body one"
e2e_send Up
e2e_send Escape
sleep 0.1
e2e_type "#"
e2e_wait_for "$FOLDED"
e2e_send Home C-p
e2e_wait_for "Page break added"
assert_unfolded "body one"
e2e_type "V"
e2e_wait_for "Vbody one"

# Enter and Backspace in the chapter below a folded one split and join its lines; the fold
# above stays as it was.
printf '# One\nbody one\n# Two\nleft right\nlast\n' >"$E2E_TMP/two.txt"
e2e_start -- "$E2E_TMP/two.txt"
e2e_wait_for "Opened: two.txt"
e2e_send Escape
sleep 0.1
e2e_type "#"
e2e_wait_for "$FOLDED"
e2e_send Down Down
e2e_wait_for "Ln 4/5"
e2e_send Home Right Right Right Right Enter
e2e_wait_for "Ln 5/6"
e2e_assert_screen_lacks "left right"
e2e_assert_screen_has "$FOLDED"
e2e_assert_screen_lacks "body one"
e2e_assert_screen_has "last"
e2e_send BSpace
e2e_wait_for "Ln 4/5"
e2e_wait_for "left right"
e2e_assert_screen_has "$FOLDED"
e2e_assert_screen_lacks "body one"
