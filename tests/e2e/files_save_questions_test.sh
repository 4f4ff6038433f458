#!/usr/bin/env bash
# Cancelling a save, the overwrite and formatting-loss questions, the document's own file and a
# file that failed to load.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

SAVE_PROMPT="Save as (.odt/.txt/.md/.fountain):"

# ESC and an empty answer at the name prompt cancel; the document stays untitled and modified.
e2e_start
e2e_wait_for "[No Name]"
e2e_type "Unsaved"
for key in Escape Enter; do
  e2e_send C-s
  e2e_wait_for "$SAVE_PROMPT"
  e2e_send "$key"
  e2e_wait_for "Save cancelled."
  files_wait_title "[No Name]" modified
  e2e_type "."
  files_wait_gone "Save cancelled."
done
# Save As cancelled in the browser.
e2e_send M-C-s
e2e_wait_for "Save As: $E2E_TMP"
e2e_send Escape
e2e_wait_for "Save As cancelled."
files_wait_title "[No Name]" modified
[ -z "$(files_docs_in "$E2E_TMP")" ] || e2e_fail "a cancelled save wrote $(files_docs_in "$E2E_TMP")"

# The overwrite question: n, N, Enter and ESC keep the old file; y writes.
mkdir "$E2E_TMP/over"
printf 'old text\n' >"$E2E_TMP/over/story.txt"
cp "$E2E_TMP/over/story.txt" "$E2E_TMP/old-copy"
e2e_send C-s
e2e_wait_for "$SAVE_PROMPT"
e2e_type "over/story.txt"
e2e_send Enter
for key in n N Enter Escape; do
  e2e_wait_for "'story.txt' already exists. Overwrite? [y/n]:"
  e2e_send "$key"
  e2e_wait_for "Save cancelled."
  cmp -s "$E2E_TMP/over/story.txt" "$E2E_TMP/old-copy" || e2e_fail "answer $key changed the file"
  files_wait_title "[No Name]" modified
  e2e_type "."
  files_wait_gone "Save cancelled."
  e2e_send C-s
  e2e_wait_for "$SAVE_PROMPT"
  e2e_type "over/story.txt"
  e2e_send Enter
done
e2e_wait_for "'story.txt' already exists. Overwrite? [y/n]:"
e2e_type "Y"
e2e_wait_for "Saved (TXT): story.txt"
[ "$(cat "$E2E_TMP/over/story.txt")" = "Unsaved......" ] || e2e_fail "the file holds $(cat "$E2E_TMP/over/story.txt")"
[ "$(files_listing "$E2E_TMP/over")" = story.txt ] || e2e_fail "left behind: $(files_listing "$E2E_TMP/over")"
# The document's own file, named through Save As as "./story.txt", is written without a question.
e2e_type "!"
files_wait_title story.txt modified
e2e_send M-C-s
e2e_wait_for "Save As: $E2E_TMP/over"
e2e_type "./story.txt"
e2e_send Enter
e2e_wait_for "Saved (TXT): story.txt"
[ "$(cat "$E2E_TMP/over/story.txt")" = "Unsaved......!" ] || e2e_fail "Save As over its own file did not write"
# Chosen in the list instead: type-ahead copies the name into the field, Enter on the file
# moves to the field, Enter there saves, again without a question.
e2e_type "?"
files_wait_title story.txt modified
e2e_send M-C-s
e2e_wait_for "Save As: $E2E_TMP/over"
e2e_send Tab
e2e_type "s"
e2e_wait_for ">  story.txt"
e2e_wait_for " Filename: story.txt"
e2e_send Enter
e2e_wait_for " Type filename   Enter confirm"
e2e_send Enter
e2e_wait_for "Saved (TXT): story.txt"
[ "$(cat "$E2E_TMP/over/story.txt")" = "Unsaved......!?" ] || e2e_fail "Save As chosen in the list did not write"
# A name typed with non-ASCII characters.
e2e_send M-C-s
e2e_wait_for "Save As: $E2E_TMP/over"
e2e_type "Über.md"
e2e_wait_for " Filename: Über.md"
e2e_send Enter
e2e_wait_for "Saved (MD): Über.md"
[ "$(cat "$E2E_TMP/over/Über.md")" = "Unsaved......!?" ] || e2e_fail "Über.md was not written"
e2e_send C-q
e2e_assert_exit 0

# Bold text saved over another Markdown file: first the formatting question, then the overwrite
# question. The file gets the text alone; the bold stays on screen; the next Save asks about
# the formatting again but not about overwriting.
printf '# other\n' >"$E2E_TMP/other.md"
cp "$E2E_TMP/other.md" "$E2E_TMP/other-copy"
e2e_start -- "$E2E_TMP/start.odt"
e2e_wait_for "New file: start.odt"
e2e_type "plain "
e2e_send C-b
e2e_type "loud"
files_wait_title start.odt modified
FORMAT_QUESTION="Formatting (bold/italic/page breaks) will be lost. Save anyway? [y/n]:"
for key in n Enter Escape; do
  e2e_send M-C-s
  e2e_wait_for "Save As: $E2E_TMP"
  e2e_type "other.md"
  e2e_send Enter
  e2e_wait_for "$FORMAT_QUESTION"
  e2e_send "$key"
  e2e_wait_for "Save cancelled."
  cmp -s "$E2E_TMP/other.md" "$E2E_TMP/other-copy" || e2e_fail "answer $key changed the file"
  e2e_type "."
  files_wait_gone "Save cancelled."
done
e2e_send M-C-s
e2e_wait_for "Save As: $E2E_TMP"
e2e_type "other.md"
e2e_send Enter
e2e_wait_for "$FORMAT_QUESTION"
e2e_type "y"
e2e_wait_for "'other.md' already exists. Overwrite? [y/n]:"
e2e_type "y"
e2e_wait_for "Saved (MD): other.md"
files_wait_title other.md clean
[ "$(cat "$E2E_TMP/other.md")" = "plain loud..." ] || e2e_fail "other.md holds $(cat "$E2E_TMP/other.md")"
e2e_tmux capture-pane -e -p -t "$E2E_SESSION" | grep -qF $'\e[1mloud...' || e2e_fail "the bold is gone from the screen"
e2e_send C-s
e2e_wait_for "$FORMAT_QUESTION"
e2e_type "y"
e2e_wait_for "Saved (MD): other.md"
e2e_assert_screen_lacks "already exists"
[ ! -e "$E2E_TMP/start.odt" ] || e2e_fail "start.odt was written"

# A document without formatting saves as plain text without the formatting question; its own
# file, once opened, is overwritten without the overwrite question.
e2e_send C-o
e2e_wait_for "Open: $E2E_TMP"
e2e_type "oth"
e2e_wait_for ">  other.md"
e2e_send Enter
e2e_wait_for "Opened: other.md"
e2e_send End
e2e_type "!"
e2e_send C-s
e2e_wait_for "Saved (MD): other.md"
[ "$(cat "$E2E_TMP/other.md")" = "plain loud...!" ] || e2e_fail "other.md holds $(cat "$E2E_TMP/other.md")"
e2e_send C-q
e2e_assert_exit 0

# A file that failed to load is not the document's own: the first save over it asks, and a
# refusal leaves it as it was; "y" replaces it with a fresh package.
printf 'not a package' >"$E2E_TMP/broken.odt"
cp "$E2E_TMP/broken.odt" "$E2E_TMP/broken-copy"
e2e_start -- "$E2E_TMP/broken.odt"
e2e_wait_for "Error opening file: "
e2e_type "Rescued"
e2e_send C-s
e2e_wait_for "'broken.odt' already exists. Overwrite? [y/n]:"
e2e_type "n"
e2e_wait_for "Save cancelled."
cmp -s "$E2E_TMP/broken.odt" "$E2E_TMP/broken-copy" || e2e_fail "a refused overwrite changed broken.odt"
files_wait_title broken.odt modified
e2e_send C-s
e2e_wait_for "'broken.odt' already exists. Overwrite? [y/n]:"
e2e_type "y"
e2e_wait_for "Saved (ODT): broken.odt"
files_is_zip "$E2E_TMP/broken.odt" || e2e_fail "broken.odt is no package"
# From now on it is the document's own file.
e2e_type "!"
files_wait_title broken.odt modified
e2e_send C-s
e2e_wait_for "Saved (ODT): broken.odt"
e2e_assert_screen_lacks "already exists"
e2e_send C-o
e2e_wait_for "Open: $E2E_TMP"
e2e_type "br"
e2e_wait_for ">  broken.odt"
e2e_send Enter
e2e_wait_for "Opened: broken.odt"
e2e_assert_row 1 " Rescued!"
e2e_send C-q
e2e_assert_exit 0


# A document opened through a symbolic link: the save updates the target, keeps its
# permissions, and the link stays a link.
printf 'linked' >"$E2E_TMP/real.txt"
chmod 600 "$E2E_TMP/real.txt"
ln -s real.txt "$E2E_TMP/link.txt"
e2e_start -- "$E2E_TMP/link.txt"
e2e_wait_for "Opened: link.txt"
e2e_send End
e2e_type "!"
files_wait_title link.txt modified
e2e_send C-s
e2e_wait_for "Saved (TXT): link.txt"
[ -L "$E2E_TMP/link.txt" ] || e2e_fail "the link was replaced"
[ "$(cat "$E2E_TMP/real.txt")" = "linked!" ] || e2e_fail "real.txt holds $(cat "$E2E_TMP/real.txt")"
[ "$(stat -c %a "$E2E_TMP/real.txt")" = 600 ] || e2e_fail "real.txt has mode $(stat -c %a "$E2E_TMP/real.txt")"
e2e_send C-q
e2e_assert_exit 0
