#!/usr/bin/env bash
# In an xterm the start-up font goes out without holding up the first frame; while the program
# still looks for the new size it may bring, typed keys and a resize are taken as at any time.
source "$(dirname "$0")/lib.sh" "$1"

source "$(dirname "$0")/font_helpers.sh"

printf 'one\ntwo\n' >"$E2E_TMP/short.txt"
e2e_start -s 60x20 -- "$E2E_TMP/short.txt"
e2e_wait_for "Opened: short.txt"
e2e_tmux resize-window -t "$E2E_SESSION" -x 40 -y 10
e2e_type "abc"
e2e_until 10 "the keys or the new size were not taken" bash -c \
  "s=\$(tmux -L $E2E_SOCKET capture-pane -p -t $E2E_SESSION); [ \"\$(wc -l <<<\"\$s\")\" -eq 10 ] && grep -q abcone <<<\"\$s\""
e2e_send C-q
e2e_wait_for "Unsaved changes"
e2e_type "n"
e2e_assert_exit 0
echo "font start-up: ok"
