#!/usr/bin/env bash
# The frame in a real terminal: the bars of a fresh start, bold, italic and the selection as
# terminal attributes, and a redraw at the new size when the window is resized.
source "$(dirname "$0")/lib.sh" "$1"

# Waits until row N shows the runs of one attribute as expected (see e2e_attr_row).
wait_attr_row() {
  local row=$1 sgr=$2 expected=$3
  e2e_until 15 "row $row in attribute $sgr never showed \"$expected\"" \
    eval '[ "$(e2e_attr_row "$row" "$sgr")" = "$expected" ]'
}

# The status row as shown: the text cut or padded to leave room for the battery segment at the
# right end, trailing blanks removed. The battery is the machine's own, so it is read off the row.
status_row() {
  local LC_ALL=C.UTF-8
  local width=$1 text=$2 battery=$3
  local segment=" $battery "
  local room=$((width - ${#segment}))
  text=${text:0:room}
  printf '%s%*s%s' "$text" $((room - ${#text})) "" "$segment" | sed 's/ *$//'
}

battery_on_row() {
  local label
  label=$(e2e_row "$1" | awk '{print $NF}')
  [[ $label =~ ^(AC|[0-9]+%)$ ]] || e2e_fail "row $1 ends in \"$label\", not a battery label"
  echo "$label"
}

end_row() {
  local width=$(($1 - 2)) rule=""
  for ((i = 0; i < width - 7; i++)); do rule+="─"; done
  echo " $rule End ──"
}

e2e_start -t tmux-256color
e2e_wait_for "words"
e2e_assert_row 0 " Quorbel 1.0 │ [No Name]  │ zoom 14pt │"
e2e_assert_row 1 ""
e2e_assert_row 2 "$(end_row 80)"
battery=$(battery_on_row 23)
e2e_assert_row 23 "$(status_row 80 " Ln 1/1 (100%) │ Col 1 │ 0 words │ Ctrl+Space=help │ [none] │" "$battery")"

# Bold by its shortcut, italic through command mode: the typing format shows in the title bar
# and the text carries the terminal's bold and italic attributes.
e2e_type "plain "
e2e_send C-b
e2e_type "bold"
e2e_send C-b
e2e_send Escape
e2e_wait_for "CMD"
e2e_type "i"
e2e_wait_for "Italic on"
e2e_type " ital"
e2e_wait_for "plain bold ital"
e2e_assert_row 0 " Quorbel 1.0 │ [No Name] *│ zoom 14pt │ I │"
wait_attr_row 1 1 " plain [bold] ital"
wait_attr_row 1 3 " plain bold[ ital]"
wait_attr_row 1 7 " plain bold ital"

# Two characters selected with Shift+Left are drawn reversed, the rest of the line is not.
e2e_send S-Left S-Left
wait_attr_row 1 7 " plain bold it[al]"
wait_attr_row 1 3 " plain bold[ ital]"

# A resize without a key press redraws the whole frame at the new size.
for size in 60x20 100x30; do
  cols=${size%x*} rows=${size#*x}
  e2e_tmux resize-window -t "$E2E_SESSION" -x "$cols" -y "$rows"
  expected=$(status_row "$cols" " Ln 1/1 (100%) │ Col 14 │ 3 words │ Ctrl+Space=help │ [none] │" "$battery")
  e2e_until 15 "no status bar on row $((rows - 1)) at $size" eval '[ "$(e2e_row $((rows - 1)))" = "$expected" ]'
  e2e_assert_row 0 " Quorbel 1.0 │ [No Name] *│ zoom 14pt │ I │"
  e2e_assert_row 1 " plain bold ital"
  e2e_assert_row 2 "$(end_row "$cols")"
done

e2e_send C-q
e2e_wait_for "Unsaved changes. Save before exit? [y/n/c]"
e2e_type "n"
e2e_assert_exit 0
