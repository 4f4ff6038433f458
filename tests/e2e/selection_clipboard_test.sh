#!/usr/bin/env bash
# Copy, cut and paste through stand-in clipboard tools placed first on PATH: what the tools are
# asked and given, a failing and a hanging tool, no tool at all, and when pasted text keeps its
# bold.
source "$(dirname "$0")/lib.sh" "$1"

# PATH holds only the stand-ins and what the program itself runs, so no clipboard tool of this
# machine can answer.
TOOLS="$E2E_TMP/tools"
SYS="$E2E_TMP/sys"
mkdir -p "$TOOLS" "$SYS"
for prog in infocmp clear; do
  if p=$(command -v "$prog"); then ln -s "$p" "$SYS/$prog"; fi
done

# One script under every tool name: it notes how it was called, keeps the copied text in
# "clip" and prints it back, and fails or hangs when "mode" says so.
cat >"$E2E_TMP/tool" <<'EOF'
#!/bin/sh
PATH=/usr/bin:/bin
dir=${0%/*}
name=${0##*/}
echo "$name $*" >>"$dir/calls"
case $(cat "$dir/mode" 2>/dev/null) in
  fail) exit 1 ;;
  hang) echo $$ >"$dir/hang.pid"; exec sleep 300 ;;
esac
case "$name $*" in
  wl-paste*|pbpaste*|*-out|*--output) cat "$dir/clip" ;;
  *) cat >"$dir/clip" ;;
esac
EOF
chmod +x "$E2E_TMP/tool"
install_tools() { for t in "$@"; do ln -sf "$E2E_TMP/tool" "$TOOLS/$t"; done; }
reset_tools() { rm -f "$TOOLS"/*; }
calls() { cat "$TOOLS/calls" 2>/dev/null || true; }
expect_calls() {
  local got
  got=$(calls)
  [ "$got" = "$1" ] || e2e_fail "tools were called as \"$got\", expected \"$1\""
  rm -f "$TOOLS/calls"
}

assert_bold_row() {
  local got
  got=$(e2e_attr_row "$1" 1)
  [ "$got" = "$2" ] || e2e_fail "row $1 reads \"$got\" with bold in brackets, expected \"$2\""
}

start() { e2e_start -e "PATH=$TOOLS:$SYS" "$@"; }

# --- A Wayland session whose tools work.
install_tools wl-copy wl-paste xclip xsel pbcopy pbpaste
start -e WAYLAND_DISPLAY=wayland-test -e DISPLAY=:7 -- "$E2E_TMP/clip.odt"
e2e_wait_for "New file: clip.odt"
e2e_send C-c
e2e_wait_for "Nothing selected."
expect_calls ""

# A bold word copied with Shift+Right reaches the tool as its bare text.
e2e_send C-b
e2e_type "BOLD"
e2e_send C-b
e2e_type " plain"
e2e_wait_for "BOLD plain"
e2e_send Home S-Right S-Right S-Right S-Right C-c
e2e_wait_for "Copied 4 character(s) to clipboard."
expect_calls "wl-copy "
[ "$(cat "$TOOLS/clip")" = "BOLD" ] || e2e_fail "the tool was given \"$(cat "$TOOLS/clip")\""

# While the tool still holds our copy, pasting where the typing format is plain keeps the bold.
e2e_send End C-v
e2e_wait_for "Pasted 4 character(s)."
expect_calls "wl-paste --no-newline"
assert_bold_row 1 " [BOLD] plain[BOLD]"

# Text changed outside the editor is foreign: pasted at the same kind of place, it is plain.
e2e_send Left Left Left Left
printf 'ext' >"$TOOLS/clip"
e2e_send C-v
e2e_wait_for "Pasted 3 character(s)."
assert_bold_row 1 " [BOLD] plainext[BOLD]"
rm -f "$TOOLS/calls"

# Several lines with a non-ASCII letter: UTF-8, one line feed between lines, none at the end.
e2e_send End Enter
e2e_type "naïve line"
e2e_send Enter
e2e_type "third"
e2e_wait_for "third"
e2e_send C-a
e2e_wait_for "All selected."
e2e_send C-c
e2e_wait_for "Copied 34 character(s) to clipboard."
printf 'BOLD plainextBOLD\nna\xc3\xafve line\nthird' >"$E2E_TMP/expected"
cmp -s "$E2E_TMP/expected" "$TOOLS/clip" || e2e_fail "the tool was given $(od -c "$TOOLS/clip")"
expect_calls "wl-copy "

# Cut takes the text out and hands it to the tool; undo brings it back.
e2e_send S-Left S-Left S-Left S-Left S-Left C-x
e2e_wait_for "Cut 5 character(s) to clipboard."
[ "$(cat "$TOOLS/clip")" = "third" ] || e2e_fail "cut gave the tool \"$(cat "$TOOLS/clip")\""
e2e_assert_screen_lacks "third"
e2e_send C-z
e2e_wait_for "third"

# An empty clipboard pastes nothing, even though the internal one holds text.
: >"$TOOLS/clip"
e2e_send C-v
e2e_wait_for "Clipboard is empty."
expect_calls "wl-copy 
wl-paste --no-newline"

# --- Failing tools: a Wayland copy tool that fails has the last word; paste asks every tool
# in turn and, when none answers, takes the internal clipboard with its bold.
echo fail >"$TOOLS/mode"
start -e WAYLAND_DISPLAY=wayland-test -- "$E2E_TMP/fail.odt"
e2e_wait_for "New file: fail.odt"
e2e_send C-b
e2e_type "loud"
e2e_send C-b
e2e_type " quiet "
e2e_wait_for "loud quiet"
e2e_send Home S-Right S-Right S-Right S-Right C-c
e2e_wait_for "Copied 4 character(s) (internal clipboard — no system clipboard found)."
expect_calls "wl-copy "
e2e_send End C-v
e2e_wait_for "Pasted 4 character(s)."
expect_calls "wl-paste --no-newline
pbpaste "
assert_bold_row 1 " [loud] quiet [loud]"

# --- A hanging tool is stopped after two seconds, copying and pasting alike; the internal
# clipboard stands in.
reset_tools
install_tools xclip
echo hang >"$TOOLS/mode"
start -e DISPLAY=:7 -- "$E2E_TMP/hang.odt"
e2e_wait_for "New file: hang.odt"
e2e_type "stuck"
e2e_send S-Left S-Left
e2e_wait_for "Col 4"
began=$SECONDS
e2e_send C-c
e2e_wait_for "Copied 2 character(s) (internal clipboard — no system clipboard found)." 30
[ $((SECONDS - began)) -ge 2 ] || e2e_fail "the hanging tool was given up within $((SECONDS - began))s"
! kill -0 "$(cat "$TOOLS/hang.pid")" 2>/dev/null || e2e_fail "the hanging copy tool was left running"
expect_calls "xclip -selection clipboard"
rm -f "$TOOLS/hang.pid"
began=$SECONDS
e2e_send C-v
e2e_wait_for "Pasted 2 character(s)." 30
[ $((SECONDS - began)) -ge 2 ] || e2e_fail "the hanging tool was given up within $((SECONDS - began))s"
e2e_wait_for "stuckck"
! kill -0 "$(cat "$TOOLS/hang.pid")" 2>/dev/null || e2e_fail "the hanging paste tool was left running"
expect_calls "xclip -selection clipboard -out"

# --- No tool at all: the internal clipboard alone, and it says so.
reset_tools
rm -f "$TOOLS/mode"
start -e WAYLAND_DISPLAY=wayland-test -e DISPLAY=:7 -- "$E2E_TMP/none.odt"
e2e_wait_for "New file: none.odt"
e2e_send C-v
e2e_wait_for "Clipboard is empty."
e2e_type "one two"
e2e_send C-S-Left C-c
e2e_wait_for "Copied 3 character(s) (internal clipboard — no system clipboard found)."
e2e_send End C-v
e2e_wait_for "one twotwo"
e2e_assert_screen_has "Pasted 3 character(s)."
e2e_send C-q
e2e_wait_for "Unsaved changes. Save before exit? [y/n/c]"
e2e_type "n"
e2e_assert_exit 0
