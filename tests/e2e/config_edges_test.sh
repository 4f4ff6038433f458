#!/usr/bin/env bash
# Strange files in the configuration folder: the editor starts all the same, runs on its
# defaults, and leaves every such file exactly as it was.
source "$(dirname "$0")/lib.sh" "$1"

CONF="$E2E_HOME/.config/quorbel"
NODES="$E2E_TMP/nodes"  # device nodes and FIFOs live here, never in /dev

# The editor comes up (a FIFO would block it, an endless device exhaust it) and quits cleanly.
start_and_quit() {
  e2e_start
  e2e_wait_for "[No Name]"
  e2e_send C-q
  e2e_assert_exit 0
}

fresh_folders() {
  rm -rf "$CONF" "$NODES"
  mkdir -p "$CONF" "$NODES"
}

make_node() {  # KIND PATH
  case $1 in
    fifo) mkfifo "$2" ;;
    null) mknod "$2" c 1 3 ;;
    zero) mknod "$2" c 1 5 ;;
  esac
}

is_node() {  # KIND PATH
  case $1 in
    fifo) [ -p "$2" ] ;;
    null) [ -c "$2" ] && [ "$(stat -c %t,%T "$2")" = 1,3 ] ;;
    zero) [ -c "$2" ] && [ "$(stat -c %t,%T "$2")" = 1,5 ] ;;
  esac
}

# Each configuration file as a FIFO and as an endless device, in place and through a link.
for file in quorbel.conf keys.conf config keys.toml; do
  for kind in fifo zero null; do
    for how in direct link; do
      fresh_folders
      if [ $how = direct ]; then
        node="$CONF/$file"
      else
        node="$NODES/$kind"
        ln -s "$node" "$CONF/$file"
      fi
      make_node $kind "$node"
      start_and_quit
      is_node $kind "$node" || e2e_fail "$file ($kind, $how) was replaced: $(stat -c %F "$node")"
      [ $how = direct ] || [ -L "$CONF/$file" ] || e2e_fail "$file ($kind): the link was replaced"
      if [ $file = keys.conf ]; then
        grep -qxF "quorbel: could not read keys.conf: Not a regular file: '$CONF/keys.conf'" "$E2E_STDERR" ||
          e2e_fail "keys.conf ($kind, $how): no warning"
      fi
      # The older files are only skipped: the new ones are written beside them.
      case $file in
        config | keys.toml) [ -f "$CONF/quorbel.conf" ] && [ -f "$CONF/keys.conf" ] ||
          e2e_fail "$file ($kind, $how): the default files were not written" ;;
      esac
    done
  done
done

# An older settings file nested 100,000 levels deep is a broken one: it stays, untouched,
# and the program starts on the defaults, this time and the next.
fresh_folders
{ printf '{"font_size": 20, "deep": '; head -c 100000 /dev/zero | tr '\0' '['; head -c 100000 /dev/zero | tr '\0' ']'; printf '}'; } >"$CONF/config"
cp "$CONF/config" "$E2E_TMP/config.before"
start_and_quit
start_and_quit
cmp -s "$CONF/config" "$E2E_TMP/config.before" || e2e_fail "the deep older file was changed"
grep -q '^font_size' "$CONF/quorbel.conf" && e2e_fail "the deep older file was converted"

# A settings file its user cannot read is kept byte for byte. Root reads every file, so the
# program runs as "nobody", in a folder that user may write to (its keys file shows it did).
fresh_folders
printf '# my own notes\ncursor_type: bar\nfont_size: 20\n' >"$CONF/quorbel.conf"
cp "$CONF/quorbel.conf" "$E2E_TMP/quorbel.conf.before"
chmod 000 "$CONF/quorbel.conf"
chmod 711 "$E2E_TMP"
chmod 755 "$E2E_HOME" "$E2E_HOME/.config"
chown nobody "$CONF"
printf '#!/bin/sh\nexec setpriv --reuid=nobody --regid=nogroup --clear-groups -- %q "$@"\n' "$E2E_BIN" >"$E2E_TMP/as-nobody"
chmod 755 "$E2E_TMP/as-nobody"
real_bin=$E2E_BIN
E2E_BIN="$E2E_TMP/as-nobody"
e2e_start
e2e_wait_for "[No Name]"
[ "$(awk '/^Uid:/ {print $2}' "/proc/$(e2e_pid)/status")" = "$(id -u nobody)" ] || e2e_fail "not running as nobody"
e2e_send C-q
e2e_assert_exit 0
E2E_BIN=$real_bin
cmp -s "$CONF/quorbel.conf" "$E2E_TMP/quorbel.conf.before" || e2e_fail "the unreadable settings file was changed"
[ "$(stat -c %a "$CONF/quorbel.conf")" = 0 ] || e2e_fail "the unreadable settings file changed its mode"
[ "$(stat -c %U "$CONF/keys.conf")" = nobody ] || e2e_fail "the program could not write in its folder"
[ "$(ls -A "$CONF" | sort | tr '\n' ' ')" = "keys.conf quorbel.conf " ] || e2e_fail "the folder holds $(ls -A "$CONF")"
