#!/usr/bin/env bash
# Save under typed names: the names, formats and messages, and saving at the exit question.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

SAVE_PROMPT="Save as (.odt/.txt/.md/.fountain):"

# Untitled document saved under a typed name: the file written, its format and the message.
# All land in one folder, which must hold exactly the files named so far.
mkdir "$E2E_TMP/saved"
written=()
# name | file on disk | odt or text | message
while IFS='|' read -r name file kind message; do
  [ "$kind" = odt ] && again="Saved (ODT): $file" || again=$message
  written+=("$file")
  e2e_start
  e2e_wait_for "[No Name]"
  e2e_type "Hello"
  files_wait_title "[No Name]" modified
  e2e_send C-s
  e2e_wait_for "$SAVE_PROMPT"
  e2e_type "saved/$name"
  e2e_send Enter
  e2e_wait_for "$message"
  files_wait_title "$file" clean
  [ "$(files_listing "$E2E_TMP/saved")" = "$(printf '%s\n' "${written[@]}" | LC_ALL=C sort)" ] ||
    e2e_fail "$name: the folder holds $(files_listing "$E2E_TMP/saved")"
  if [ "$kind" = odt ]; then
    files_is_zip "$E2E_TMP/saved/$file" || e2e_fail "$file is no package"
  else
    [ "$(cat "$E2E_TMP/saved/$file")" = Hello ] || e2e_fail "$file holds $(cat "$E2E_TMP/saved/$file")"
  fi
  # The document now has the path written: the next Save writes it again without asking.
  e2e_type " again"
  files_wait_title "$file" modified
  e2e_send C-s
  e2e_wait_for "$again"
  files_wait_title "$file" clean
  e2e_send C-q
  e2e_assert_exit 0
done <<'CASES'
story|story.odt|odt|Saved (ODT): story.odt
A.TXT|A.TXT|text|Saved (TXT): A.TXT
notes.rtf|notes.rtf.odt|odt|Unknown extension '.rtf' — saved as ODT: notes.rtf.odt
story.|story..odt|odt|Unknown extension '.' — saved as ODT: story..odt
.profile|.profile.odt|odt|Saved (ODT): .profile.odt
CASES
# Each file reads back with the second save's text (hidden names shown, to reach .profile.odt).
mkdir -p "$E2E_HOME/.config/quorbel"
printf '[files]\nhide_dotfiles: no\n' >"$E2E_HOME/.config/quorbel/quorbel.conf"
e2e_start -- "$E2E_TMP/saved/${written[0]}"
e2e_wait_for "Opened: ${written[0]}"
for file in "${written[@]}"; do
  e2e_send C-o
  e2e_wait_for "Open: $E2E_TMP/saved"
  e2e_type "$file"
  e2e_wait_for ">  $file "
  e2e_send Enter
  e2e_wait_for "Opened: $file"
  e2e_assert_row 1 " Hello again"
done
e2e_send C-q
e2e_assert_exit 0

# "y" at the exit question saves; the program ends once the document is saved.
e2e_start
e2e_wait_for "[No Name]"
e2e_type "Last words"
e2e_send C-q
e2e_wait_for "Unsaved changes. Save before exit? [y/n/c]"
e2e_type "y"
e2e_wait_for "$SAVE_PROMPT"
e2e_type "last.txt"
e2e_send Enter
e2e_assert_exit 0
[ "$(cat "$E2E_TMP/last.txt")" = "Last words" ] || e2e_fail "last.txt was not saved on exit"
