# Checks shared by the font end-to-end tests; sourced after lib.sh. Only what a test sets itself
# may describe the terminal, and psf2 makes console fonts to choose from.

unset KITTY_WINDOW_ID KITTY_PID FOOT_VERSION FOOT_SERVER_SOCKET VTE_VERSION WEZTERM_UNIX_SOCKET \
  WEZTERM_PANE DISPLAY WAYLAND_DISPLAY TERM_PROGRAM COLORTERM TMUX Quorbel_FONT QUORBEL_CONSOLE_FONT_DIRS

le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x00\\x00"; }
# psf2 WIDTH HEIGHT FILE: a font of 256 blank glyphs.
psf2() {
  local size=$(($2 * (($1 + 7) / 8)))
  { printf '\x72\xb5\x4a\x86'; le32 0; le32 32; le32 0; le32 256; le32 $size; le32 "$2"; le32 "$1"
    head -c $((256 * size)) /dev/zero; } >"$3"
}
