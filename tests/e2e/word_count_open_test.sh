#!/usr/bin/env bash
# The status bar's word count follows a newly opened document of as many lines as the last,
# and a folded chapter whose header holds wide characters shows its label after the header.
source "$(dirname "$0")/lib.sh" "$1"

DIR="$E2E_TMP/docs"
mkdir -p "$DIR"
printf 'one two three\nfour\n' >"$DIR/alpha.txt"
printf 'five six\nseven\n' >"$DIR/beta.txt"
printf '# 一二三四 wide\nbody text here\n' >"$DIR/wide.txt"

e2e_start -- "$DIR/alpha.txt"
e2e_wait_for "Opened: alpha.txt"
e2e_send Right  # the message gives way to the status bar
e2e_wait_for "│ 4 words │"

e2e_send C-o
e2e_wait_for "Open: $DIR"
e2e_type "b"
e2e_wait_for ">  beta.txt"
e2e_send Enter
e2e_wait_for "Opened: beta.txt"
e2e_send Right
e2e_wait_for "│ 3 words │"
e2e_assert_screen_lacks "4 words"

e2e_send C-o
e2e_wait_for "Open: $DIR"
e2e_type "w"
e2e_wait_for ">  wide.txt"
e2e_send Enter
e2e_wait_for "Opened: wide.txt"
e2e_send Right
e2e_wait_for "│ 6 words │"
e2e_send Escape
sleep 0.1
e2e_type "#"
e2e_wait_for "── Folded (ESC # to unfold)"
row=$(e2e_row 1)
case "$row" in
  " # 一二三四 wide "*" ── Folded (ESC # to unfold)") ;;
  *) e2e_fail "folded row: \"$row\"" ;;
esac
e2e_assert_screen_lacks "body text here"
e2e_send Right
e2e_wait_for "│ 6 words │"

e2e_send C-q
e2e_assert_exit 0
