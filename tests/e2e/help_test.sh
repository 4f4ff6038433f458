#!/usr/bin/env bash
# The reference screens as a writer reaches them: the help key, command mode, and the keys
# that lead from help to the about screen, the tutorial and the Unicode character table.
source "$(dirname "$0")/lib.sh" "$1"

HELP_TITLE=" Quorbel help   Ctrl+Space = this screen   ESC = command mode   ↑↓ PgUp PgDn to scroll"

# Until the text has left the screen.
wait_gone() {
  local deadline=$((SECONDS + 10)) screen
  while [ $SECONDS -le $deadline ]; do
    screen=$(e2e_screen)
    grep -qF -- "$1" <<<"$screen" || return 0
    sleep 0.05
  done
  e2e_fail "\"$1\" stayed on screen"
}

open_help() {
  e2e_send "$@"
  e2e_wait_for "Quorbel help"
}

# --- Default keys: the key reference, scrolling, and on to about and the tutorial.
e2e_start -s 100x30
e2e_wait_for "Ctrl+Space"
open_help C-Space
e2e_assert_row 0 "$HELP_TITLE"
e2e_assert_row 1 ""
e2e_assert_row 2 "  THIS HELP SCREEN ──────────────────────────────────────────"
e2e_assert_row 3 "  ►                   Open/close help screen   Ctrl+Space"
e2e_assert_row 6 "  ►                       Enter command mode   ESC"
e2e_assert_row 7 "  ►                                   Cancel   ESC again"
e2e_assert_row 9 "  ─────────────────────────────────── ACTION   COMMAND KEY ──"

e2e_send End
e2e_wait_for "Mark/unmark selection anchor   Ctrl L"
e2e_assert_row 27 "  ►             Mark/unmark selection anchor   Ctrl L"
e2e_assert_row 22 "  ►                         Reset zoom level   Ctrl Alt \\"
e2e_assert_screen_lacks "Ctrl W"
e2e_send Home j
e2e_wait_for "  THIS HELP SCREEN"
e2e_assert_row 1 "  THIS HELP SCREEN ──────────────────────────────────────────"

e2e_type "?"
e2e_wait_for "About Quorbel (↑↓ PgUp PgDn to scroll   T = Tutorial)"
e2e_assert_row 2 "  ──── Press T for Tutorial"
e2e_type "T"
e2e_wait_for "Quorbel Tutorial (↑↓ PgUp PgDn to scroll)"
e2e_assert_row 3 "  QUORBEL TUTORIAL"
e2e_send End
e2e_wait_for "End of tutorial. Press any key to return."
e2e_type "T"
wait_gone "Quorbel Tutorial"
e2e_assert_screen_lacks "About Quorbel"

# --- Command mode: ESC ? is the about screen, ESC k the Unicode table.
e2e_send Escape
e2e_type "?"
e2e_wait_for "About Quorbel"
e2e_type "q"
wait_gone "About Quorbel"

e2e_send Escape
e2e_type "k"
e2e_wait_for " Unicode character table  —  GTK: press Ctrl+Shift+U, type the hex code, then Enter"
e2e_assert_row 2 "  À  00C0  A grave"
e2e_wait_for "  ↓ PgDn   287 characters"
e2e_type "pi"
e2e_wait_for "4 matches"
e2e_assert_row 1 " Filter: pi_"
e2e_assert_row 2 "  π  03C0  pi"
e2e_assert_row 5 "  ⁋  204B  reversed pilcrow"
e2e_send BSpace BSpace
e2e_type "math"
e2e_wait_for "1 match"
e2e_assert_row 2 "  π  03C0  pi (math)"
e2e_type "s"
e2e_wait_for "0 matches"
e2e_assert_row 2 "  (no matches)"
e2e_send Enter
wait_gone "Unicode character table"

# --- Help closed with u opens the table, which ESC closes.
open_help C-Space
e2e_type "u"
e2e_wait_for "Unicode character table"
e2e_send Escape
wait_gone "Unicode character table"

# --- A rebound help key shows in the reference; the shortcuts stay as shipped.
mkdir -p "$E2E_HOME/.config/quorbel"
cat >"$E2E_HOME/.config/quorbel/keys.conf" <<'KEYS'
[special keys]
help_key: F1
action_key: ESC

[shortcuts]
open: Ctrl+G
KEYS
e2e_start -s 100x30
e2e_wait_for "F1"
open_help F1
e2e_assert_row 0 " Quorbel help   F1 = this screen   ESC = command mode   ↑↓ PgUp PgDn to scroll"
e2e_assert_row 3 "  ►                   Open/close help screen   F1"
e2e_send End
e2e_wait_for "Mark/unmark selection anchor"
e2e_assert_row 3 "  ►                            Open document   Ctrl O"
e2e_assert_screen_lacks "Ctrl G"

# --- kitty brings its own character picker: help leaves the table to it.
rm -f "$E2E_HOME/.config/quorbel/keys.conf"
export KITTY_WINDOW_ID=1
e2e_start -s 100x30
e2e_wait_for "Ctrl+Space"
e2e_send Escape
e2e_type "k"
e2e_wait_for " Unicode character table  —  Kitty opens its own picker with Ctrl+Shift+U"
e2e_send Enter
wait_gone "Unicode character table"
open_help C-Space
e2e_type "u"
wait_gone "Quorbel help"
e2e_assert_screen_lacks "Unicode character table"

echo "help: ok"
