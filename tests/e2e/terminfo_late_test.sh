#!/usr/bin/env bash
# The terminal description's key spellings are learnt while the program runs: neither the first
# screen nor an exit before any escape sequence waits for infocmp, and a key spelt as the
# description has it is still read as that key.
source "$(dirname "$0")/lib.sh" "$1"

FAKE="$E2E_TMP/fake"
mkdir -p "$FAKE"
cat >"$FAKE/infocmp" <<'SH'
#!/bin/sh
echo $$ >"$(dirname "$0")/infocmp.pid"
sleep "${FAKE_INFOCMP_WAIT:-0}"
printf 'xterm-256color|a fake description,\n\tkRIT5=\\E[9;9C,\n'
SH
chmod +x "$FAKE/infocmp"
printf 'hello world\n' >"$E2E_TMP/keys.txt"

# Still running (or not yet started) once the first screen shows, and after the program ended.
infocmp_not_over() {
  [ ! -s "$FAKE/infocmp.pid" ] || kill -0 "$(cat "$FAKE/infocmp.pid")" 2>/dev/null
}
e2e_start -e "PATH=$FAKE:$PATH" -e FAKE_INFOCMP_WAIT=3 -- "$E2E_TMP/keys.txt"
e2e_wait_for "Opened: keys.txt"
infocmp_not_over || e2e_fail "the first screen waited for infocmp"
e2e_send C-q
e2e_assert_exit 0
infocmp_not_over || e2e_fail "the exit waited for infocmp"

rm -f "$FAKE/infocmp.pid"
e2e_start -e "PATH=$FAKE:$PATH" -- "$E2E_TMP/keys.txt"
e2e_wait_for "Opened: keys.txt"
e2e_send_bytes 1b 5b 39 3b 39 43  # Ctrl+Right as the description spells it
e2e_wait_for "Col 7 "
e2e_type "q"
e2e_wait_for "Col 8 "
e2e_assert_row 1 " hello qworld"
e2e_send C-q
e2e_wait_for "Save before exit?"
e2e_type n
e2e_assert_exit 0
