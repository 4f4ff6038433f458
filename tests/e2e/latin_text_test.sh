#!/usr/bin/env bash
# Latin text and text beyond it are shown, edited and saved alike: a line of Latin letters that
# takes a character from U+0100 on and gives it up again keeps every character, on the screen
# and in the saved file, beside a line that keeps such a character.
source "$(dirname "$0")/lib.sh" "$1"

printf 'caf\xc3\xa9 \xc3\xbf na\xc3\xafve\nplain\n' >"$E2E_TMP/latin.txt"
e2e_start -- "$E2E_TMP/latin.txt"
e2e_wait_for "Opened: latin.txt"
e2e_assert_row 1 " café ÿ naïve"
e2e_send End
e2e_wait_for "Col 13"
e2e_type "Ā"
e2e_wait_for "Col 14"
e2e_assert_row 1 " café ÿ naïveĀ"
e2e_send BSpace
e2e_wait_for "Col 13"
e2e_type "ü"
e2e_wait_for "Col 14"
e2e_assert_row 1 " café ÿ naïveü"
e2e_send Down End
e2e_type "Ω"
e2e_wait_for "Col 7"
e2e_assert_row 2 " plainΩ"
e2e_send C-s
e2e_wait_for "Saved (TXT): latin.txt"
e2e_send C-q
e2e_assert_exit 0
expected="$(printf 'caf\xc3\xa9 \xc3\xbf na\xc3\xafve\xc3\xbc\nplain\xce\xa9_')"
got="$(cat "$E2E_TMP/latin.txt"; printf _)"
[ "$got" = "$expected" ] || e2e_fail "latin.txt holds $(od -c "$E2E_TMP/latin.txt" | head -5)"

# Opened again, both lines read back as they were saved.
e2e_start -- "$E2E_TMP/latin.txt"
e2e_wait_for "Opened: latin.txt"
e2e_assert_row 1 " café ÿ naïveü"
e2e_assert_row 2 " plainΩ"
e2e_send C-q
e2e_assert_exit 0
