#!/usr/bin/env bash
# The file browser's folders: hidden names by the setting, a folder that does not exist yet, a
# folder of 10,000 documents and a resize while the browser is open.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

LIB="$E2E_TMP/lib"
mkdir -p "$LIB/Archive" "$LIB/.secret"
printf 'hidden' >"$LIB/.hidden.txt"
printf 'shown' >"$LIB/shown.txt"

# Hidden names listed by the setting; going up out of a hidden folder reselects it only then.
# setting | whether .hidden.txt is listed | the row selected after going up from .secret
mkdir -p "$E2E_HOME/.config/quorbel"
while IFS='|' read -r setting shown reselected; do
  printf '[files]\nhide_dotfiles: %s\n' "$setting" >"$E2E_HOME/.config/quorbel/quorbel.conf"
  e2e_start -- "$LIB/.secret/new.txt"
  e2e_wait_for "New file: new.txt"
  e2e_send C-o
  e2e_wait_for "Open: $LIB/.secret"
  files_wait_row 1 ">  ../"
  e2e_assert_row 2 ""
  e2e_send Left
  files_wait_row 0 " Open: $LIB"
  e2e_wait_for "$reselected"
  if [ "$shown" = yes ]; then
    e2e_assert_screen_has ".hidden.txt"
    # A full stop selects "..", the first row; then h finds the hidden file.
    e2e_send Down
    e2e_type "."
    e2e_wait_for ">  ../"
    e2e_type "h"
    e2e_wait_for ">  .hidden.txt"
  else
    e2e_assert_screen_lacks ".hidden.txt"
    e2e_assert_screen_lacks ".secret/"
  fi
  e2e_send Escape
  e2e_wait_for "Open cancelled."
  e2e_send C-q
  e2e_assert_exit 0
done <<'CASES'
yes|no|>  ../
no|yes|>  .secret/
CASES

# The folder of a new document that does not exist yet lists as empty; the parent is reachable.
e2e_start -- "$E2E_TMP/gone/new.odt"
e2e_wait_for "New file: new.odt"
e2e_send M-C-s
e2e_wait_for "Save As: $E2E_TMP/gone"
e2e_assert_row 1 "  (no .odt/.txt/.md/.fountain files or subdirectories here)"
e2e_send Tab Left
files_wait_row 0 " Save As: $E2E_TMP"
e2e_assert_row 1 ">  ../"
e2e_send Escape
e2e_wait_for "Save As cancelled."
e2e_send C-q
e2e_assert_exit 0

# A folder of 10,000 documents opens promptly and can be moved through.
BIG="$E2E_TMP/big"
mkdir "$BIG"
(cd "$BIG" && seq -f 'f%05g.txt' 0 9999 | xargs touch)
printf 'the last one' >"$BIG/f09999.txt"
e2e_start -- "$BIG/f00000.txt"
e2e_wait_for "Opened: f00000.txt"
started=$SECONDS
e2e_send C-o
e2e_wait_for ">  ../"
[ $((SECONDS - started)) -le 10 ] || e2e_fail "listing 10,000 files took $((SECONDS - started))s"
e2e_send NPage
e2e_wait_for ">  f00021.txt"
e2e_send NPage NPage Up
e2e_wait_for ">  f00064.txt"
# A smaller terminal: the frame follows at once, and a page is then 10 rows.
e2e_tmux resize-window -t "$E2E_SESSION" -x 80 -y 12
files_wait_row 11 " ↑↓ move   Enter/→ open   ←/Bksp parent   ESC cancel"
[[ "$(e2e_row 10)" == ">  f00064.txt "* ]] || e2e_fail "the selection is not on the last list row"
e2e_send NPage
e2e_wait_for ">  f00074.txt"
e2e_type "f0999"
e2e_wait_for ">  f09990.txt"
e2e_type "9"
e2e_wait_for ">  f09999.txt"
e2e_wait_for " Filter: f09999_"
e2e_send Enter
e2e_wait_for "Opened: f09999.txt"
e2e_assert_row 1 " the last one"
e2e_send C-q
e2e_assert_exit 0
