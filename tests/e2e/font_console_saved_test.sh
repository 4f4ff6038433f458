#!/usr/bin/env bash
# On the Linux console a saved console font of false, 0 or no is no saved name: the middle font
# is loaded at start and remembered, not the smallest.
source "$(dirname "$0")/lib.sh" "$1"

# Only the console may describe the terminal.
unset KITTY_WINDOW_ID KITTY_PID FOOT_VERSION FOOT_SERVER_SOCKET VTE_VERSION WEZTERM_UNIX_SOCKET \
  WEZTERM_PANE DISPLAY WAYLAND_DISPLAY TERM_PROGRAM COLORTERM TMUX Quorbel_FONT QUORBEL_CONSOLE_FONT_DIRS

le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x00\\x00"; }
# psf2 WIDTH HEIGHT FILE: a font of 256 blank glyphs.
psf2() {
  local size=$(($2 * (($1 + 7) / 8)))
  { printf '\x72\xb5\x4a\x86'; le32 0; le32 32; le32 0; le32 256; le32 $size; le32 "$2"; le32 "$1"
    head -c $((256 * size)) /dev/zero; } >"$3"
}

fonts="$E2E_TMP/fonts"
bin="$E2E_TMP/bin"
conf="$E2E_HOME/.config/quorbel/quorbel.conf"
mkdir -p "$fonts" "$bin" "$(dirname "$conf")"
psf2 8 8 "$fonts/small.psf"
psf2 8 16 "$fonts/mid.psf"
psf2 16 32 "$fonts/big.psf"
# A fake setfont that logs the font it is given.
printf '#!/bin/sh\necho "$*" >>"%s/setfont.log"\n' "$E2E_TMP" >"$bin/setfont"
chmod +x "$bin/setfont"

saved_is() { grep -qx "console_font: $1" "$conf" 2>/dev/null; }
loaded() { [ -s "$E2E_TMP/setfont.log" ] && grep -qxF -- "$1" "$E2E_TMP/setfont.log"; }

for value in false 0 no; do
  printf 'console_font: %s\n' "$value" >"$conf"
  rm -f "$E2E_TMP/setfont.log"
  QUORBEL_CONSOLE_FONT_DIRS="$fonts" PATH="$bin:$PATH" e2e_start -t linux -- doc.odt
  e2e_until 10 "$value: the middle font was not loaded" loaded "$fonts/mid.psf"
  e2e_until 10 "$value: the middle font's name was not saved" saved_is mid
  ! loaded "$fonts/small.psf" || e2e_fail "$value: the smallest font was loaded"
done
