# Shared harness of the end-to-end tests: runs the real program in a detached tmux session
# (a private server per test, so tests run in parallel), types keys and reads the screen.
#
#   source "$(dirname "$0")/lib.sh" "$1"     # $1: path of the quorbel binary
#   e2e_start [-s COLSxROWS] [-t TERM] [-e NAME=VALUE]... [--] [args...]
#   e2e_send Escape C-s "text" ...           # tmux key names or literal text
#   e2e_type "text"                          # literal text only
#   e2e_send_bytes 1b 5b 41                  # raw bytes in hexadecimal
#   e2e_wait_for "text" [seconds]            # until the text is on screen
#   e2e_wait_for_line FILE "line"            # until the file holds that exact line
#   e2e_assert_row N "text"                  # row N (from 0), trailing blanks ignored
#   e2e_attr_row N SGR                       # row N with runs in that attribute in [brackets]
#   e2e_assert_screen_has / e2e_assert_screen_lacks "text"
#   e2e_wait_exit [seconds]                  # until the program ended; prints its status
#   e2e_assert_exit STATUS [seconds]
#   e2e_pid                                  # the program's process id (for signals)
#   e2e_cursor                               # the terminal cursor as "X Y" (cells, from 0)
#
# Every test gets a fresh HOME ($E2E_HOME) inside a temporary folder ($E2E_TMP); both, and the
# tmux server, are removed when the script exits, whether it passed or not.

set -euo pipefail

E2E_BIN=$(realpath "${1:?usage: $0 path/to/quorbel}")
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quorbel-e2e.XXXXXX")
E2E_HOME="$E2E_TMP/home"
E2E_SOCKET="quorbel-e2e-$$-$RANDOM"
E2E_STARTS=0
E2E_SESSION=main
E2E_STATUS_FILE="$E2E_TMP/status"
E2E_STDERR="$E2E_TMP/stderr"
E2E_PID_FILE="$E2E_TMP/pid"
mkdir -p "$E2E_HOME"

# The curses library keeps an allocation it never frees when a terminal cannot be set up;
# that is no leak of ours.
printf 'leak:libtinfo\nleak:libncurses\n' >"$E2E_TMP/lsan.supp"
export LSAN_OPTIONS="suppressions=$E2E_TMP/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

# A pause without a process of its own (a test polls the screen many times a second): a read
# that times out on a FIFO nobody writes to, unlinked at once so that tests see no such file.
mkfifo "$E2E_TMP/pause"
exec {E2E_PAUSE_FD}<>"$E2E_TMP/pause"
rm "$E2E_TMP/pause"
e2e_pause() { read -r -t "$1" -u "$E2E_PAUSE_FD" _ || true; }

# Ends the tmux server and makes sure the program it ran is gone too: a sanitizer's exit-time
# leak check that the hang-up interrupts can stall for ever, and would keep a core busy.
e2e_stop_server() {
  local pid=""
  [ -s "$E2E_PID_FILE" ] && pid=$(cat "$E2E_PID_FILE" 2>/dev/null)
  e2e_tmux kill-server >/dev/null 2>&1 || true
  [ -n "$pid" ] || return 0
  local i
  for i in $(seq 1 60); do
    kill -0 "$pid" 2>/dev/null || return 0
    e2e_pause 0.05
  done
  pkill -KILL -P "$pid" 2>/dev/null || true
  kill -KILL "$pid" 2>/dev/null || true
}

e2e_cleanup() {
  e2e_stop_server
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL: $*" >&2
  if e2e_tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
    echo "--- screen ---" >&2
    e2e_screen >&2 || true
    echo "--------------" >&2
  fi
  if [ -s "$E2E_STDERR" ]; then
    echo "--- stderr ---" >&2
    cat "$E2E_STDERR" >&2
  fi
  exit 1
}

e2e_start() {
  local size=80x24 term=xterm-256color
  local -a extra_env=()
  while [ $# -gt 0 ]; do
    case "$1" in
      -s) size=$2; shift 2 ;;
      -t) term=$2; shift 2 ;;
      -e) extra_env+=("$2"); shift 2 ;;
      --) shift; break ;;
      *) break ;;
    esac
  done
  local cols=${size%x*} rows=${size#*x}
  # A second start in one test replaces the first session, on a server of its own: a client
  # reaching the old socket while that server is still going away is told it "exited unexpectedly".
  e2e_stop_server
  E2E_STARTS=$((E2E_STARTS + 1))
  E2E_SOCKET="quorbel-e2e-$$-$RANDOM-$E2E_STARTS"
  rm -f "$E2E_STATUS_FILE" "$E2E_PID_FILE" "$E2E_STDERR"
  # The inner shell notes its id and becomes the program; the outer one notes the exit status
  # and keeps the pane open, so the last screen can still be read. stderr has a file of its own.
  local q_tmp q_pid q_err q_status run
  q_tmp=$(printf '%q' "$E2E_TMP")
  q_pid=$(printf '%q' "$E2E_PID_FILE")
  q_err=$(printf '%q' "$E2E_STDERR")
  q_status=$(printf '%q' "$E2E_STATUS_FILE")
  run=$(printf '%q ' env HOME="$E2E_HOME" TERM="$term" "${extra_env[@]}" "$E2E_BIN" "$@")
  run=$(printf '%q' "echo \$\$ >$q_pid; exec $run")
  e2e_tmux new-session -d -s "$E2E_SESSION" -x "$cols" -y "$rows" -c "$E2E_TMP" \
    "cd $q_tmp; sh -c $run 2>$q_err; echo \$? >$q_status; exec sleep 100000"
}

e2e_pid() {
  e2e_until 10 "the program did not start" test -s "$E2E_PID_FILE"
  cat "$E2E_PID_FILE"
}

e2e_send() { e2e_tmux send-keys -t "$E2E_SESSION" "$@"; }
e2e_type() { e2e_tmux send-keys -t "$E2E_SESSION" -l "$1"; }
e2e_send_bytes() { e2e_tmux send-keys -t "$E2E_SESSION" -H "$@"; }

e2e_screen() { e2e_tmux capture-pane -p -t "$E2E_SESSION"; }

e2e_cursor() { e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_x} #{cursor_y}'; }

e2e_row() {
  local screen row
  local -a rows
  screen=$(e2e_screen)
  mapfile -t rows <<<"$screen"
  row=${rows[$1]-}
  printf '%s\n' "${row%"${row##*[![:space:]]}"}"
}

# Runs the command every 100 ms until it succeeds; fails the test with the message after the
# given number of seconds.
e2e_until() {
  local timeout=$1 message=$2
  shift 2
  local deadline=$((SECONDS + timeout))
  until "$@"; do
    [ $SECONDS -le $deadline ] || e2e_fail "$message"
    e2e_pause 0.1
  done
}

# Matched in the shell, as a test waiting for text polls this.
e2e_screen_has() {
  local screen
  screen=$(e2e_screen)
  [[ $screen == *"$1"* ]]
}

e2e_file_has_line() { [ -s "$1" ] && grep -qxF -- "$2" "$1"; }
e2e_wait_for_line() {
  e2e_until 10 "$(basename "$1") lacks \"$2\"" e2e_file_has_line "$1" "$2"
}

e2e_wait_for() { e2e_until "${2:-15}" "\"$1\" did not appear within ${2:-15}s" e2e_screen_has "$1"; }

e2e_assert_row() {
  local got
  got=$(e2e_row "$1")
  [ "$got" = "$2" ] || e2e_fail "row $1 is \"$got\", expected \"$2\""
}

# Row N with every run drawn in one attribute (SGR code: 1 bold, 3 italic, 7 reverse) put in
# [brackets], as tmux reports the attributes; trailing blanks dropped.
e2e_attr_row() {
  e2e_tmux capture-pane -e -p -t "$E2E_SESSION" | sed -n "$(($1 + 1))p" | SGR=$2 perl -CS -ne '
    chomp;
    my ($on, $off) = ($ENV{SGR}, $ENV{SGR} == 1 ? 22 : 20 + $ENV{SGR});
    my ($in, $out) = (0, "");
    while (/\G(?:\e\[([0-9;]*)m|(.))/gs) {
      if (defined $2) { $out .= $2; next; }
      my @p = split /;/, ($1 eq "" ? "0" : $1);
      my $now = $in;
      while (@p) {
        my $v = shift @p;
        if ($v == 38 || $v == 48) { splice @p, 0, ($p[0] // 0) == 5 ? 2 : 4; next; }
        $now = 1 if $v == $on;
        $now = 0 if $v == 0 || $v == $off;
      }
      $out .= $now ? "[" : "]" if $now != $in;
      $in = $now;
    }
    $out .= "]" if $in;
    $out =~ s/\s+$//;
    print "$out\n";'
}

e2e_assert_screen_has() { e2e_screen_has "$1" || e2e_fail "screen lacks \"$1\""; }
e2e_assert_screen_lacks() { ! e2e_screen_has "$1" || e2e_fail "screen shows \"$1\""; }

e2e_wait_exit() {
  e2e_until "${1:-15}" "the program did not end within ${1:-15}s" test -s "$E2E_STATUS_FILE"
  cat "$E2E_STATUS_FILE"
}

e2e_assert_exit() {
  local status
  status=$(e2e_wait_exit "${2:-15}")
  [ "$status" = "$1" ] || e2e_fail "exit status $status, expected $1"
}
