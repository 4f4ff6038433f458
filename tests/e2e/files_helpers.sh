# Checks shared by the end-to-end tests of the file commands; sourced after lib.sh.

# The title bar names the document and marks unsaved changes with " *".
files_wait_title() {  # NAME clean|modified
  local mark="  │"
  [ "$2" = modified ] && mark=" *│"
  e2e_wait_for "│ $1$mark"
}

files_is_zip() { [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' \n')" = 504b0304 ]; }

# Names in a folder, hidden ones included, one a line, sorted.
files_listing() { (cd "$1" && LC_ALL=C ls -A); }

# The program's working folder without the harness's own files.
files_docs_in() { files_listing "$1" | grep -vxE 'home|lsan.supp|pid|stderr|status' || true; }

# Until the text has left the screen (a message cleared by the next key, a box closed).
files_wait_gone() { e2e_until "${2:-15}" "\"$1\" stayed on screen" bash -c '! tmux -L "$0" capture-pane -p -t "$1" | grep -qF -- "$2"' "$E2E_SOCKET" "$E2E_SESSION" "$1"; }

# Until row N (from 0) reads exactly the text, trailing blanks ignored.
files_row_is() { [ "$(e2e_row "$1")" = "$2" ]; }
files_wait_row() { e2e_until "${3:-15}" "row $1 did not become \"$2\"" files_row_is "$1" "$2"; }

# The start of the temporary names used for a destination: ".qb" and the FNV-1a hash of
# its name in eight hex digits.
files_temporary_prefix() {
  local name=$1 hash=2166136261 i byte
  for ((i = 0; i < ${#name}; i++)); do
    LC_ALL=C printf -v byte '%d' "'${name:i:1}"
    hash=$(( ((hash ^ byte) * 16777619) & 0xFFFFFFFF ))
  done
  printf '.qb%08x' "$hash"
}

# A file system of 64 KiB mounted on a new folder DIR, unmounted when the test ends; fails
# where none can be mounted.
files_small_fs() {
  mkdir "$1"
  mount -t tmpfs -o size=64k tmpfs "$1" 2>/dev/null || return 1
  trap "e2e_tmux kill-server >/dev/null 2>&1 || true; umount -l $(printf '%q' "$1") 2>/dev/null || true; e2e_cleanup" EXIT
}
