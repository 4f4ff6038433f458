#!/usr/bin/env bash
# Typing, moving, undo, command mode and the exit question in a real terminal.
source "$(dirname "$0")/lib.sh" "$1"

# A missing file: the editor starts empty under that name and writes nothing on exit.
e2e_start -- "$E2E_TMP/story.odt"
e2e_wait_for "New file: story.odt"
e2e_type "Hello world"
e2e_wait_for "Hello world"
# Non-ASCII text typed as UTF-8 bytes, with a stray byte that must not swallow it.
e2e_send_bytes 20 80 c3 a9 e2 82 ac
e2e_wait_for "Hello world é€"
# Enter splits the line; Backspace joins it again; Home and End move.
e2e_send Enter
e2e_type "second"
e2e_wait_for "second"
e2e_send Home BSpace
e2e_wait_for "Hello world é€second"
# Undo and redo with their messages.
e2e_send C-z
e2e_wait_for "Undo."
e2e_send M-C-z
e2e_wait_for "Redo."
# Ctrl+C arrives as a key (copy), not as a signal.
e2e_send C-c
e2e_wait_for "Nothing selected."
kill -0 "$(e2e_pid)" || e2e_fail "Ctrl+C ended the program"
# Bold toggles through command mode and through its shortcut.
e2e_send Escape
e2e_wait_for "CMD — press a command key"
e2e_type "b"
e2e_wait_for "Bold on"
e2e_send C-b
e2e_wait_for "Bold off"
# In command mode an unknown key does nothing and ends command mode.
e2e_send Escape
e2e_wait_for "CMD — press a command key"
e2e_type "z"
e2e_send End
e2e_type "!"
e2e_wait_for "Hello world é€second!"
# The exit question: Enter alone is no answer, c cancels, n exits without writing.
e2e_send C-q
e2e_wait_for "Unsaved changes. Save before exit? [y/n/c]"
e2e_send Enter
e2e_assert_screen_has "Unsaved changes. Save before exit? [y/n/c]"
# Had Enter answered, the "c" would land in the document after the question closed.
e2e_type "c"
e2e_wait_for "Exit cancelled."
e2e_type "?"
e2e_wait_for "Hello world é€second!?"
e2e_send Escape
e2e_wait_for "CMD — press a command key"
e2e_type "q"
e2e_wait_for "Unsaved changes. Save before exit? [y/n/c]"
e2e_type "n"
e2e_assert_exit 0
[ ! -e "$E2E_TMP/story.odt" ] || e2e_fail "a file was written without saving"

# An existing text file opens; bold is refused for plain text.
printf 'first line\nsecond line\n' >"$E2E_TMP/notes.TXT"
e2e_start -- "$E2E_TMP/notes.TXT"
e2e_wait_for "Opened: notes.TXT"
e2e_assert_screen_has "second line"
e2e_send C-b
e2e_wait_for "Bold is not supported in plain-text formats"
e2e_send Space
e2e_send C-q
e2e_assert_exit 0

# A directory and a FIFO are no documents.
mkdir "$E2E_TMP/folder"
e2e_start -- "$E2E_TMP/folder"
e2e_wait_for "Error opening file: "
e2e_send C-q
e2e_assert_exit 0
mkfifo "$E2E_TMP/pipe.txt"
e2e_start -- "$E2E_TMP/pipe.txt"
e2e_wait_for "Error opening file: "
e2e_send C-q
e2e_assert_exit 0

# A resize with no key pressed redraws at the new size; SIGTERM restores the terminal.
e2e_start -s 60x20 -- "$E2E_TMP/resize.odt"
e2e_wait_for "New file: resize.odt"
e2e_type "abc"
e2e_wait_for "abc"
e2e_tmux resize-window -t "$E2E_SESSION" -x 40 -y 10
e2e_until 10 "no redraw at the new size" bash -c "[ \"\$(tmux -L $E2E_SOCKET capture-pane -p -t $E2E_SESSION | wc -l)\" -eq 10 ] && tmux -L $E2E_SOCKET capture-pane -p -t $E2E_SESSION | grep -q abc"
kill -TERM "$(e2e_pid)"
e2e_wait_exit >/dev/null
