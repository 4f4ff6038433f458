#!/usr/bin/env bash
# Saving at the edges of the file system: the longest names, what killed saves left behind,
# and a document name that leads to something other than a file.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

SAVE_PROMPT="Save as (.odt/.txt/.md/.fountain):"

save_untitled_as() {  # NAME TEXT
  e2e_start
  e2e_wait_for "[No Name]"
  e2e_type "$2"
  files_wait_title "[No Name]" modified
  e2e_send C-s
  e2e_wait_for "$SAVE_PROMPT"
  e2e_type "$1"
  e2e_send Enter
}

# A name of 249 bytes is saved (its temporary file must fit the 255-byte limit too) and reopens.
mkdir "$E2E_TMP/long"
name="$(printf 'n%.0s' $(seq 245)).txt"
save_untitled_as "long/$name" "Long name kept"
e2e_wait_for "Saved (TXT): nnnn"
e2e_send C-q
e2e_assert_exit 0
[ "$(files_listing "$E2E_TMP/long")" = "$name" ] || e2e_fail "the folder holds $(files_listing "$E2E_TMP/long")"
[ "$(cat "$E2E_TMP/long/$name")" = "Long name kept" ] || e2e_fail "the long name holds $(cat "$E2E_TMP/long/$name")"
e2e_start -- "$E2E_TMP/long/$name"
e2e_wait_for "Opened: nnnn"
e2e_assert_row 1 " Long name kept"
e2e_send C-q
e2e_assert_exit 0

# Temporaries that killed saves of story.txt left are cleared by its next save; those of
# another document, and files that only look alike, stay.
mkdir "$E2E_TMP/stale"
stale="$(files_temporary_prefix story.txt)"
other="$(files_temporary_prefix notes.txt)"
printf 'old' >"$E2E_TMP/stale/story.txt"
for f in "${stale}Ab12Cd" "${stale}zzzzzz"; do printf 'half written' >"$E2E_TMP/stale/$f"; done
kept=("${other}Ab12Cd" "${stale}Ab12C" "notes.txt" "story.txt")
for f in "${kept[@]:0:3}"; do printf 'kept' >"$E2E_TMP/stale/$f"; done
e2e_start -- "$E2E_TMP/stale/story.txt"
e2e_wait_for "Opened: story.txt"
e2e_send End
e2e_type " and new"
files_wait_title story.txt modified
e2e_send C-s
e2e_wait_for "Saved (TXT): story.txt"
e2e_send C-q
e2e_assert_exit 0
[ "$(files_listing "$E2E_TMP/stale")" = "$(printf '%s\n' "${kept[@]}" | LC_ALL=C sort)" ] ||
  e2e_fail "the folder holds $(files_listing "$E2E_TMP/stale")"
[ "$(cat "$E2E_TMP/stale/story.txt")" = "old and new" ] || e2e_fail "story.txt holds $(cat "$E2E_TMP/stale/story.txt")"

# A name that links to a device node (made here, never in /dev) or a FIFO is refused at the
# save, and the node stays what it was.
mkdir "$E2E_TMP/nodes"
mknod "$E2E_TMP/nodes/null" c 1 3
mkfifo "$E2E_TMP/nodes/fifo"
for node in null fifo; do
  ln -s "nodes/$node" "$E2E_TMP/$node.txt"
  save_untitled_as "$node.txt" "Text"
  e2e_wait_for "'$node.txt' already exists. Overwrite? [y/n]:"
  e2e_send y
  e2e_wait_for "Save error: Not a regular file"
  files_wait_title "[No Name]" modified
  e2e_send C-q
  e2e_wait_for "[y/n/c]"
  e2e_send n
  e2e_assert_exit 0
  [ -L "$E2E_TMP/$node.txt" ] || e2e_fail "$node.txt is no longer a link"
  [ "$(files_listing "$E2E_TMP/nodes")" = "$(printf 'fifo\nnull')" ] || e2e_fail "nodes: $(files_listing "$E2E_TMP/nodes")"
done
[ -c "$E2E_TMP/nodes/null" ] && [ "$(stat -c %t,%T "$E2E_TMP/nodes/null")" = 1,3 ] || e2e_fail "the device node was replaced"
[ -p "$E2E_TMP/nodes/fifo" ] || e2e_fail "the FIFO was replaced"
