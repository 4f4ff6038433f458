#!/usr/bin/env bash
# Save As onto a listed file whose name is not valid UTF-8: the name taken from the list unedited
# keeps its bytes, so the overwrite question comes and that very file is written.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

mkdir "$E2E_TMP/docs"
bad=$(printf 'bad\xff.md')
printf 'old text\n' >"$E2E_TMP/docs/$bad"
e2e_start -- "$E2E_TMP/docs/new.md"
e2e_wait_for "New file: new.md"
e2e_type "new text"
files_wait_title new.md modified
e2e_send M-C-s
e2e_wait_for "Save As: $E2E_TMP/docs"
e2e_send Tab
e2e_type "b"
e2e_wait_for ">  bad"
e2e_send Enter
e2e_wait_for " Type filename   Enter confirm"
e2e_send Enter
e2e_wait_for "already exists. Overwrite? [y/n]:"
e2e_type "y"
e2e_wait_for "Saved (MD): bad"
[ "$(cat "$E2E_TMP/docs/$bad")" = "new text" ] || e2e_fail "the listed file holds $(cat "$E2E_TMP/docs/$bad")"
[ "$(files_listing "$E2E_TMP/docs")" = "$bad" ] || e2e_fail "the folder holds $(files_listing "$E2E_TMP/docs")"
e2e_send C-q
e2e_assert_exit 0
