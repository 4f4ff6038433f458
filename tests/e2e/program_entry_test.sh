#!/usr/bin/env bash
# The command line and the exit status of the ways the program ends.
source "$(dirname "$0")/lib.sh" "$1"

# Ctrl+D ends the key diagnostic as Ctrl+C does.
e2e_start -- --key-debug
e2e_wait_for "Press Ctrl+C or Ctrl+D to quit."
e2e_send C-d
e2e_assert_exit 0

# A locale that is not installed, or one without UTF-8, falls back to a UTF-8 one: the dash
# of the title is drawn as a dash.
for locale in xx_YY.NOWHERE C POSIX; do
  e2e_start -e LC_ALL="$locale" -e LANG="$locale" -- --key-debug
  e2e_wait_for "Press Ctrl+C or Ctrl+D to quit."
  e2e_assert_row 0 "Key debug mode — press keys to see their byte sequences."
  e2e_send C-c
  e2e_assert_exit 0
done

# A terminal type the system does not know: status 1 and a message, nothing drawn.
status=0
HOME="$E2E_HOME" TERM=no-such-terminal "$E2E_BIN" doc.odt </dev/null >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
[ "$status" = 1 ] || e2e_fail "unknown terminal: status $status"
grep -q '^quorbel: ' "$E2E_TMP/err" || e2e_fail "unknown terminal: no message"
[ ! -s "$E2E_TMP/out" ] || e2e_fail "unknown terminal: something was drawn"

# Without TERM likewise.
status=0
env -u TERM HOME="$E2E_HOME" "$E2E_BIN" </dev/null >/dev/null 2>"$E2E_TMP/err" || status=$?
[ "$status" = 1 ] || e2e_fail "no TERM: status $status"

# The font report goes to standard output and never starts the screen, even with other switches.
status=0
out=$(HOME="$E2E_HOME" TERM=xterm-256color "$E2E_BIN" --key-debug --font-debug doc.odt </dev/null) || status=$?
[ "$status" = 0 ] || e2e_fail "font report: status $status"
case "$out" in *$'\e'*) e2e_fail "font report: the screen was started" ;; esac
grep -qE "Detected kind|console font" <<<"$out" || e2e_fail "font report: \"$out\""

# A lost terminal ends the key diagnostic instead of spinning.
status=0
timeout 10 script -qec "$(printf '%q ' env HOME="$E2E_HOME" TERM=xterm-256color "$E2E_BIN" --key-debug) </dev/null" /dev/null \
  >/dev/null 2>&1 || status=$?
[ "$status" != 124 ] || e2e_fail "lost terminal: still running after 10 s"

# A terminate signal restores the terminal and ends with the signal's status.
e2e_start -- --key-debug
e2e_wait_for "Press Ctrl+C or Ctrl+D to quit."
kill -TERM "$(e2e_pid)"
e2e_assert_exit 143
e2e_assert_screen_lacks "Key debug mode"
