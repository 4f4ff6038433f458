#!/usr/bin/env bash
# A save that fails says so, keeps the document modified, leaves the old file as it was and
# leaves no temporary file behind.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

SAVE_PROMPT="Save as (.odt/.txt/.md/.fountain):"

# Saves the untitled document under NAME and waits for the error.
save_untitled_expecting_error() {  # NAME ERROR-TEXT [overwrite]
  e2e_send C-s
  e2e_wait_for "$SAVE_PROMPT"
  e2e_type "$1"
  e2e_send Enter
  if [ "${3:-}" = overwrite ]; then
    e2e_wait_for "already exists. Overwrite? [y/n]:"
    e2e_type "y"
  fi
  e2e_wait_for "Save error: $2"
  files_wait_title "[No Name]" modified
  e2e_type "."  # clears the message for the next case
  files_wait_gone "Save error: "
}

mkdir "$E2E_TMP/folder.txt" "$E2E_TMP/folder.odt"
touch "$E2E_TMP/folder.odt/inside.txt"
e2e_start
e2e_wait_for "[No Name]"
e2e_type "Some words"
# name | error text | whether the overwrite question comes first
while IFS='|' read -r name error overwrite; do
  save_untitled_expecting_error "$name" "$error" "$overwrite"
done <<'CASES'
missing/x.txt|No such file or directory|
missing/x|No such file or directory|
missing/x.odt|No such file or directory|
folder.txt|Is a directory|overwrite
folder.odt|Is a directory|overwrite
CASES
[ ! -e "$E2E_TMP/missing" ] || e2e_fail "a missing folder was created"
[ "$(files_docs_in "$E2E_TMP")" = $'folder.odt\nfolder.txt' ] || e2e_fail "left behind: $(files_docs_in "$E2E_TMP")"
[ "$(files_listing "$E2E_TMP/folder.txt")" = "" ] || e2e_fail "folder.txt changed"
[ "$(files_listing "$E2E_TMP/folder.odt")" = inside.txt ] || e2e_fail "folder.odt changed"
# A save that fails at the exit question keeps the program running with the document.
e2e_send C-q
e2e_wait_for "Unsaved changes. Save before exit? [y/n/c]"
e2e_type "y"
e2e_wait_for "$SAVE_PROMPT"
e2e_type "missing/x.txt"
e2e_send Enter
e2e_wait_for "Save error: No such file or directory"
# A key read after the failed save shows the program still running.
e2e_send C-c
e2e_wait_for "Nothing selected."
kill -0 "$(e2e_pid)" || e2e_fail "the program ended after a failed save"
e2e_assert_screen_has "Some words"
e2e_send C-q
e2e_wait_for "Unsaved changes. Save before exit? [y/n/c]"
e2e_type "n"
e2e_assert_exit 0

# A full file system: the document was saved there before; the next save fails.
SMALL="$E2E_TMP/small"
if ! files_small_fs "$SMALL"; then
  echo "skipped the full file system: no tmpfs can be mounted here" >&2
  exit 0
fi
for doc in old.txt old.odt; do
  rm -rf "${SMALL:?}"/*
  e2e_start -- "$SMALL/$doc"
  e2e_wait_for "New file: $doc"
  e2e_type "Saved while there was room"
  e2e_send C-s
  e2e_wait_for "): $doc"
  cp "$SMALL/$doc" "$E2E_TMP/copy"
  dd if=/dev/zero of="$SMALL/filler" bs=4096 2>/dev/null || true
  e2e_type " and more"
  files_wait_title "$doc" modified
  e2e_send C-s
  e2e_wait_for "Save error: No space left on device"
  files_wait_title "$doc" modified
  cmp -s "$SMALL/$doc" "$E2E_TMP/copy" || e2e_fail "the failed save changed $doc"
  [ "$(files_listing "$SMALL")" = "$(printf 'filler\n%s' "$doc")" ] || e2e_fail "left behind: $(files_listing "$SMALL")"
  # With room again the same document saves.
  rm "$SMALL/filler"
  e2e_send C-s
  e2e_wait_for "): $doc"
  files_wait_title "$doc" clean
  e2e_send C-q
  e2e_assert_exit 0
done
