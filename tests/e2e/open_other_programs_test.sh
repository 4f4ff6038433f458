#!/usr/bin/env bash
# Documents that other programs wrote: a footnote, a comment and a text box read as words of
# their own, set apart from the words around them; a picture's title is no text; a span inside
# a span keeps the formatting around it; a cell that stands for two columns shows twice; an
# encrypted package says what it is. A save and a fresh start give the same words.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

FIXTURES="$(dirname "$0")/../fixtures"
DIR="$E2E_TMP/docs"
mkdir -p "$DIR"
for f in notes comments text-boxes nested-spans repeated-cells encrypted; do cp "$FIXTURES/$f.odt" "$DIR/"; done

# Opens a document of $DIR through the file browser, by the letters its name starts with.
open_doc() {  # NAME PREFIX
  e2e_send C-o
  e2e_wait_for "Open: $DIR"
  e2e_type "$2"
  e2e_wait_for ">  $1"
  e2e_send Enter
}

e2e_start -- "$DIR/notes.odt"
e2e_wait_for "Opened: notes.odt"
e2e_assert_row 1 " Some text Footnote text. goes on."
e2e_type "New. "
files_wait_title notes.odt modified
e2e_send C-s
e2e_wait_for "Saved (ODT): notes.odt"
files_wait_title notes.odt clean

open_doc comments.odt co
e2e_wait_for "Opened: comments.odt"
e2e_assert_row 1 " An a comment word annotated word."
e2e_assert_row 2 " Glued second note in two paragraphs here."
e2e_assert_screen_lacks "Ann Author"

open_doc text-boxes.odt t
e2e_wait_for "Opened: text-boxes.odt"
e2e_assert_row 1 " Help Right justified picture. after the box."
e2e_assert_row 2 " Lorem ipsum dolor."
e2e_assert_screen_lacks "lucy.png"

open_doc nested-spans.odt ne
e2e_wait_for "Opened: nested-spans.odt"
e2e_assert_row 1 " An emphasis with bold inside."
[ "$(e2e_attr_row 1 3)" = " An [emphasis with bold inside]." ] || e2e_fail "italic: $(e2e_attr_row 1 3)"
[ "$(e2e_attr_row 1 1)" = " An emphasis with [bold] inside." ] || e2e_fail "bold: $(e2e_attr_row 1 1)"
[ "$(e2e_attr_row 3 3)" = " A [red coloured stress]." ] || e2e_fail "italic: $(e2e_attr_row 3 3)"

open_doc repeated-cells.odt r
e2e_wait_for "Opened: repeated-cells.odt"
e2e_assert_row 2 " Name"
e2e_assert_row 3 " Same"
e2e_assert_row 4 " Same"

open_doc encrypted.odt e
e2e_wait_for "Open error: the document is encrypted and cannot be opened"
e2e_assert_row 2 " Name"  # the document in memory stays

e2e_send C-q
e2e_assert_exit 0

# The saved footnote reads back as it was shown.
e2e_start -- "$DIR/notes.odt"
e2e_wait_for "Opened: notes.odt"
e2e_assert_row 1 " New. Some text Footnote text. goes on."
e2e_assert_row 2 " A second paragraph with a longer note The note has two paragraphs. ."
e2e_send C-q
e2e_assert_exit 0
