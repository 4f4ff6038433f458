#!/usr/bin/env bash
# The key diagnostic shows the bytes of each key pressed; Ctrl+C ends it.
source "$(dirname "$0")/lib.sh" "$1"

e2e_start -s 80x12 -- --key-debug ignored.odt
e2e_wait_for "Press Ctrl+C or Ctrl+D to quit."
e2e_assert_row 0 "Key debug mode — press keys to see their byte sequences."
e2e_assert_row 2 "------------------------------------------------------------"

e2e_type "a"
e2e_wait_for "hex=[61]"
e2e_assert_row 3 "hex=[61]  dec=[97]  str=[a]"

e2e_send Up
e2e_wait_for "hex=[1b"
e2e_assert_row 4 "hex=[1b 5b 41]  dec=[27 91 65]  str=[.[A]"

# Ctrl+Z and Ctrl+\ are bytes here, not signals.
e2e_send C-z
e2e_wait_for "hex=[1a]"
e2e_send 'C-\'
e2e_wait_for "hex=[1c]"
e2e_send Escape
e2e_wait_for "hex=[1b]  dec=[27]  str=[.]"

# A full screen starts over under a short title.
for key in b c d e f g; do e2e_type "$key"; e2e_wait_for "str=[$key]"; done
e2e_assert_row 0 "Key debug — Ctrl+C/D to quit:"
e2e_assert_row 1 "hex=[65]  dec=[101]  str=[e]"
e2e_assert_row 3 "hex=[67]  dec=[103]  str=[g]"
e2e_assert_row 11 ""

e2e_send C-c
e2e_assert_exit 0
[ ! -e "$E2E_TMP/ignored.odt" ] || e2e_fail "a document was created"
[ ! -e "$E2E_HOME/.config" ] || e2e_fail "the configuration was touched"
