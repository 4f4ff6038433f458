#!/usr/bin/env bash
# However editing ends (a terminate, hang-up or interrupt signal as well as the exit command),
# the terminal gets back the font of before the zoom and its own cursor shape, and keys-file
# warnings are printed once the screen is restored.
source "$(dirname "$0")/lib.sh" "$1"

unset KITTY_WINDOW_ID KITTY_PID FOOT_VERSION FOOT_SERVER_SOCKET VTE_VERSION WEZTERM_UNIX_SOCKET \
  WEZTERM_PANE DISPLAY WAYLAND_DISPLAY TERM_PROGRAM COLORTERM TMUX Quorbel_FONT QUORBEL_CONSOLE_FONT_DIRS

bin="$E2E_TMP/bin"
mkdir -p "$bin" "$E2E_HOME/.config/quorbel"
# A stand-in for kitty's remote control that logs its arguments.
printf '#!/bin/sh\necho "$*" >>"%s/kitten.log"\n' "$E2E_TMP" >"$bin/kitten"
chmod +x "$bin/kitten"
# Two actions on one key: a warning at every start.
printf '[shortcuts]\nopen: Ctrl+S\n' >"$E2E_HOME/.config/quorbel/keys.conf"
warning="quorbel: keys.conf conflict:"

# kitty: zoomed in, then ended by a signal; kitty goes back to its own size as at a normal exit.
for case in TERM:143 HUP:129 INT:130 exit:0; do
  signal=${case%:*} status=${case#*:}
  # Each zoom is remembered; every start begins at the default size.
  rm -f "$E2E_TMP/kitten.log" "$E2E_HOME/.config/quorbel/quorbel.conf"
  PATH="$bin:$PATH" KITTY_WINDOW_ID=1 e2e_start -- doc.odt
  e2e_wait_for_line "$E2E_TMP/kitten.log" "@ set-font-size -- 14"
  e2e_wait_for "New file: doc.odt"
  e2e_send_bytes 1c  # Ctrl+\: zoom in
  e2e_wait_for_line "$E2E_TMP/kitten.log" "@ set-font-size -- 16"
  e2e_wait_for "Zoom: 16pt"
  if [ "$signal" = exit ]; then
    e2e_send C-q
  else
    kill -"$signal" "$(e2e_pid)"
  fi
  e2e_assert_exit "$status"
  [ "$(tail -n 1 "$E2E_TMP/kitten.log")" = "@ set-font-size -- 0" ] ||
    e2e_fail "$signal: kitty's size was not reset: $(cat "$E2E_TMP/kitten.log")"
  [ "$(grep -c 'set-font-size -- 0' "$E2E_TMP/kitten.log")" = 1 ] || e2e_fail "$signal: reset more than once"
  grep -qF -- "$warning" "$E2E_STDERR" || e2e_fail "$signal: the keys-file warning was not printed"
  e2e_assert_screen_lacks "New file: doc.odt"
done

# xterm: every byte the program sends to its terminal is logged by script; the keys come
# through a FIFO.
rm -f "$E2E_HOME/.config/quorbel/quorbel.conf"
mkfifo "$E2E_TMP/keys"
run=$(printf '%q ' env HOME="$E2E_HOME" TERM=xterm-256color "$E2E_BIN" doc.odt)
script -qfec "sh -c $(printf '%q' "echo \$\$ >$E2E_TMP/xterm.pid; exec $run 2>$E2E_TMP/xterm.err")" \
  "$E2E_TMP/typescript" <"$E2E_TMP/keys" >/dev/null 2>&1 &
script_pid=$!
exec 3>"$E2E_TMP/keys"

typescript_has() { [ -s "$E2E_TMP/typescript" ] && grep -qF -- "$1" "$E2E_TMP/typescript"; }
e2e_until 15 "xterm: the start-up font and cursor were not sent" typescript_has $'\e[1 q'
typescript_has $'\e]50;font=*-14\e\\' || e2e_fail "xterm: no start-up font"
printf '\x1c' >&3
e2e_until 15 "xterm: no zoom" typescript_has $'\e]50;font=*-16\e\\'
kill -TERM "$(cat "$E2E_TMP/xterm.pid")"
e2e_until 15 "xterm: the program did not end" sh -c "! kill -0 $script_pid 2>/dev/null"
exec 3>&-
# After the zoom: the start-up size again, then the terminal's own cursor shape.
after_zoom=$(perl -0777 -ne 'print substr($_, rindex($_, "\e]50;font=*-16\e\\"))' "$E2E_TMP/typescript")
grep -qF -- $'\e]50;font=*-14\e\\' <<<"$after_zoom" || e2e_fail "xterm: the start-up font was not restored"
perl -0777 -ne 'exit(/\e\]50;font=\*-14\e\\.*\e\[0 q/s ? 0 : 1)' <<<"$after_zoom" ||
  e2e_fail "xterm: the cursor shape was not reset after the font"
grep -qF -- "$warning" "$E2E_TMP/xterm.err" || e2e_fail "xterm: the keys-file warning was not printed"
echo "terminal session: ok"
