#!/usr/bin/env bash
# A save keeps the protections of the file it replaces: a file its user made read-only is not
# written, another user's file stays theirs, a path that has come to name another file since
# it was opened asks first, and a killed save's temporary does not block the next on a full disk.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

# Root may write any file, so the read-only file is saved by "nobody", its owner.
mkdir "$E2E_TMP/own"
printf 'kept as it was' >"$E2E_TMP/own/locked.txt"
chmod 444 "$E2E_TMP/own/locked.txt"
chown -R nobody "$E2E_TMP/own" "$E2E_HOME"
chmod 711 "$E2E_TMP"
printf '#!/bin/sh\nexec setpriv --reuid=nobody --regid=nogroup --clear-groups -- %q "$@"\n' "$E2E_BIN" >"$E2E_TMP/as-nobody"
chmod 755 "$E2E_TMP/as-nobody"
real_bin=$E2E_BIN
E2E_BIN="$E2E_TMP/as-nobody"
e2e_start -- "$E2E_TMP/own/locked.txt"
e2e_wait_for "Opened: locked.txt"
[ "$(awk '/^Uid:/ {print $2}' "/proc/$(e2e_pid)/status")" = "$(id -u nobody)" ] || e2e_fail "not running as nobody"
e2e_type "Changed: "
files_wait_title locked.txt modified
e2e_send C-s
e2e_wait_for "Save error: Permission denied"
files_wait_title locked.txt modified
e2e_send C-q
e2e_wait_for "Unsaved changes. Save before exit? [y/n/c]"
e2e_send n
e2e_assert_exit 0
E2E_BIN=$real_bin
[ "$(cat "$E2E_TMP/own/locked.txt")" = "kept as it was" ] || e2e_fail "locked.txt holds $(cat "$E2E_TMP/own/locked.txt")"
[ "$(stat -c %a "$E2E_TMP/own/locked.txt")" = 444 ] || e2e_fail "locked.txt changed its mode"
[ "$(files_listing "$E2E_TMP/own")" = locked.txt ] || e2e_fail "the folder holds $(files_listing "$E2E_TMP/own")"

# Root saving another user's file leaves it theirs, with its group and mode.
printf 'theirs' >"$E2E_TMP/theirs.txt"
chown nobody:nogroup "$E2E_TMP/theirs.txt"
chmod 640 "$E2E_TMP/theirs.txt"
e2e_start -- "$E2E_TMP/theirs.txt"
e2e_wait_for "Opened: theirs.txt"
e2e_type "Still "
e2e_send C-s
e2e_wait_for "Saved (TXT): theirs.txt"
e2e_send C-q
e2e_assert_exit 0
[ "$(cat "$E2E_TMP/theirs.txt")" = "Still theirs" ] || e2e_fail "theirs.txt holds $(cat "$E2E_TMP/theirs.txt")"
[ "$(stat -c %U:%G:%a "$E2E_TMP/theirs.txt")" = nobody:nogroup:640 ] ||
  e2e_fail "theirs.txt is now $(stat -c %U:%G:%a "$E2E_TMP/theirs.txt")"

# Another file put in place of the opened one, then a link planted there: each save asks
# first, and "n" leaves what is there as it is.
mkdir "$E2E_TMP/swap"
printf 'mine' >"$E2E_TMP/swap/doc.txt"
printf 'other' >"$E2E_TMP/swap/other.txt"
e2e_start -- "$E2E_TMP/swap/doc.txt"
e2e_wait_for "Opened: doc.txt"
e2e_type "Edited "
files_wait_title doc.txt modified
swap_and_save() {  # WHAT-IS-THERE-NOW
  e2e_send C-s
  e2e_wait_for "'doc.txt' already exists. Overwrite? [y/n]:"
  e2e_send n
  e2e_wait_for "Save cancelled."
  files_wait_title doc.txt modified
  [ "$(cat "$E2E_TMP/swap/doc.txt")" = "$1" ] || e2e_fail "doc.txt holds $(cat "$E2E_TMP/swap/doc.txt")"
  [ "$(cat "$E2E_TMP/swap/other.txt")" = other ] || e2e_fail "other.txt holds $(cat "$E2E_TMP/swap/other.txt")"
}
printf 'put in its place' >"$E2E_TMP/swap/new.txt"
mv "$E2E_TMP/swap/new.txt" "$E2E_TMP/swap/doc.txt"
swap_and_save "put in its place"
rm "$E2E_TMP/swap/doc.txt"
ln -s other.txt "$E2E_TMP/swap/doc.txt"
swap_and_save other
[ -L "$E2E_TMP/swap/doc.txt" ] || e2e_fail "the planted link was replaced"
# Agreed to, the save writes (through the link); the next one no longer asks.
e2e_send C-s
e2e_wait_for "'doc.txt' already exists. Overwrite? [y/n]:"
e2e_send y
e2e_wait_for "Saved (TXT): doc.txt"
[ "$(cat "$E2E_TMP/swap/other.txt")" = "Edited mine" ] || e2e_fail "other.txt holds $(cat "$E2E_TMP/swap/other.txt")"
e2e_type "Again "
files_wait_title doc.txt modified
e2e_send C-s
e2e_wait_for "Saved (TXT): doc.txt"
files_wait_title doc.txt clean
e2e_send C-q
e2e_assert_exit 0

# A full file system whose room a killed save's temporary holds: the next save clears it
# first and succeeds.
SMALL="$E2E_TMP/small"
if ! files_small_fs "$SMALL"; then
  echo "skipped the full file system: no tmpfs can be mounted here" >&2
  exit 0
fi
printf 'old' >"$SMALL/doc.txt"
dd if=/dev/zero of="$SMALL/$(files_temporary_prefix doc.txt)Ab12Cd" bs=4096 2>/dev/null || true
e2e_start -- "$SMALL/doc.txt"
e2e_wait_for "Opened: doc.txt"
e2e_send End
e2e_type " and new"
e2e_send C-s
e2e_wait_for "Saved (TXT): doc.txt"
e2e_send C-q
e2e_assert_exit 0
[ "$(cat "$SMALL/doc.txt")" = "old and new" ] || e2e_fail "doc.txt holds $(cat "$SMALL/doc.txt")"
[ "$(files_listing "$SMALL")" = doc.txt ] || e2e_fail "the file system holds $(files_listing "$SMALL")"
