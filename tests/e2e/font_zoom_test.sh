#!/usr/bin/env bash
# Font zoom as the program does it: the --font-debug reports, the zoom applied at start in
# kitty (a fake kitten), in an xterm (the escape sequence on the terminal, plain and wrapped for
# tmux) and on the Linux console (a fake setfont and generated fonts).
source "$(dirname "$0")/lib.sh" "$1"

source "$(dirname "$0")/font_helpers.sh"

fonts="$E2E_TMP/fonts"
bin="$E2E_TMP/bin"
mkdir -p "$fonts" "$bin" "$E2E_HOME/.config/quorbel"
psf2 8 8 "$fonts/small.psf"
psf2 8 16 "$fonts/mid.psf"
psf2 16 32 "$fonts/big.psf"
gzip -c "$fonts/big.psf" >"$fonts/large.psf.gz"
printf 'not a font' >"$fonts/junk.psf"

# Fake programs that log their arguments.
for prog in kitten setfont; do
  printf '#!/bin/sh\necho "$*" >>"%s/%s.log"\n' "$E2E_TMP" "$prog" >"$bin/$prog"
  chmod +x "$bin/$prog"
done

report() { env "$@" HOME="$E2E_HOME" PATH="$PATH" "$E2E_BIN" --font-debug doc.odt </dev/null; }

expect_report() {
  local name=$1 expected=$2
  shift 2
  local got status=0
  got=$(report "$@"; echo x) || status=$?
  [ "$status" = 0 ] || e2e_fail "$name: status $status"
  got=${got%x}
  [ "$got" = "$expected"$'\n' ] || e2e_fail "$name: report differs:"$'\n'"$(diff <(printf '%s\n' "$expected") <(printf '%s' "$got"))"
}

rule=────────────────────────────────────────────────
expect_report "xterm in tmux" "── quorbel font-debug ─────────────────────────────
  Detected kind : xterm
  Reason        : TERM=xterm-256color
  In tmux       : True
  In screen     : False
  Font name     : monospace  (override: Quorbel_FONT=…)

  Relevant env vars:
    TERM                     = xterm-256color
    TERM_PROGRAM             = tmux
    COLORTERM                = (unset)
    KITTY_WINDOW_ID          = (unset)
    FOOT_VERSION             = (unset)
    VTE_VERSION              = (unset)
    WEZTERM_UNIX_SOCKET      = (unset)
    TMUX                     = /tmp/tmux-0/default,1,0
$rule" TERM=xterm-256color TERM_PROGRAM=tmux TMUX=/tmp/tmux-0/default,1,0 DISPLAY=:0

expect_report "old VTE under screen" "── quorbel font-debug ─────────────────────────────
  Detected kind : none
  Reason        : VTE_VERSION=5800 (too old for OSC 710)
  In tmux       : False
  In screen     : True
  Font name     : Mono Sans  (override: Quorbel_FONT=…)

  Relevant env vars:
    TERM                     = screen-256color
    TERM_PROGRAM             = (unset)
    COLORTERM                = 
    KITTY_WINDOW_ID          = (unset)
    FOOT_VERSION             = (unset)
    VTE_VERSION              = 5800
    WEZTERM_UNIX_SOCKET      = (unset)
    TMUX                     = (unset)
$rule" TERM=screen-256color VTE_VERSION=5800 COLORTERM= "Quorbel_FONT=Mono Sans"

expect_report "no TERM" "── quorbel font-debug ─────────────────────────────
  Detected kind : none
  Reason        : TERM=(unset) — no supported terminal detected
  In tmux       : False
  In screen     : False
  Font name     : monospace  (override: Quorbel_FONT=…)

  Relevant env vars:
    TERM                     = (unset)
    TERM_PROGRAM             = (unset)
    COLORTERM                = (unset)
    KITTY_WINDOW_ID          = (unset)
    FOOT_VERSION             = (unset)
    VTE_VERSION              = (unset)
    WEZTERM_UNIX_SOCKET      = (unset)
    TMUX                     = (unset)
$rule" -u TERM WAYLAND_DISPLAY=wayland-0

printf 'console_font: big\n' >"$E2E_HOME/.config/quorbel/quorbel.conf"
expect_report "console" "── console font debug ──────────────────────────
  PSF fonts (unique sizes) : 3
  Current index : 2
  Current font  : big  (16x32)
  Dirs searched:
    [✓] $fonts
    [✗] $E2E_TMP/missing
  Available sizes:
      [ 1] 8x 8  small
      [ 2] 8x16  mid
    → [ 3] 16x32  big
$rule" TERM=linux QUORBEL_CONSOLE_FONT_DIRS="$fonts:$E2E_TMP/missing"
rm "$E2E_HOME/.config/quorbel/quorbel.conf"

# kitty: the saved size goes to kitten at start.
printf '[runtime]\nfont_size: 20\n' >"$E2E_HOME/.config/quorbel/quorbel.conf"
PATH="$bin:$PATH" KITTY_WINDOW_ID=1 e2e_start -- doc.odt
e2e_wait_for_line "$E2E_TMP/kitten.log" "@ set-font-size -- 20"
# The first frame comes after start-up has written the settings back.
e2e_wait_for "zoom 20pt"
rm "$E2E_HOME/.config/quorbel/quorbel.conf"

# xterm: the escape sequence reaches the terminal, wrapped when TMUX says tmux carries it.
# script gives the program a terminal of its own whose every byte is logged.
xterm_bytes() {
  rm -f "$E2E_TMP/typescript"
  timeout 20 script -qec "$(printf '%q ' env HOME="$E2E_HOME" PATH="$PATH" TERM=xterm-256color "$@" \
    "$E2E_BIN" doc.odt) </dev/null" "$E2E_TMP/typescript" >/dev/null 2>&1 || true
}
plain=$'\e]50;font=*-14\e\\'
wrapped=$'\ePtmux;\e\e]50;font=*-14\e\e\\\e\\'
xterm_bytes
grep -qF -- "$plain" "$E2E_TMP/typescript" || e2e_fail "xterm: no font sequence"
grep -qF -- $'\ePtmux;' "$E2E_TMP/typescript" && e2e_fail "xterm: wrapped outside tmux"
xterm_bytes TMUX=/tmp/tmux-0/default,1,0
grep -qF -- "$wrapped" "$E2E_TMP/typescript" || e2e_fail "xterm in tmux: no wrapped font sequence"

# The Linux console: the middle font is loaded at start and remembered.
QUORBEL_CONSOLE_FONT_DIRS="$fonts" PATH="$bin:$PATH" e2e_start -t linux -- doc.odt
e2e_wait_for_line "$E2E_TMP/setfont.log" "$fonts/mid.psf"
deadline=$((SECONDS + 10))
until grep -qx 'console_font: mid' "$E2E_HOME/.config/quorbel/quorbel.conf" 2>/dev/null; do
  [ $SECONDS -le $deadline ] || e2e_fail "console: the font name was not saved"
  sleep 0.05
done
echo "font zoom: ok"
