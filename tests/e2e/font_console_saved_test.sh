#!/usr/bin/env bash
# On the Linux console a saved console font of false, 0 or no is no saved name: the middle font
# is loaded at start and remembered, not the smallest.
source "$(dirname "$0")/lib.sh" "$1"

source "$(dirname "$0")/font_helpers.sh"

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
