#!/usr/bin/env bash
# The install rule: `cmake --install` of the build the program was made in puts an executable
# quorbel under the prefix's bin/, and that copy starts and ends like the built one.
source "$(dirname "$0")/lib.sh" "$1"

build_dir=$(dirname "$E2E_BIN")
[ -f "$build_dir/CMakeCache.txt" ] || e2e_fail "$build_dir is not the build folder of $E2E_BIN"
prefix="$E2E_TMP/prefix with space"
cmake --install "$build_dir" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
  e2e_fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"
installed="$prefix/bin/quorbel"
[ -f "$installed" ] && [ -x "$installed" ] || e2e_fail "no executable at $installed: $(ls -lR "$prefix" 2>&1)"

E2E_BIN=$installed
printf 'installed\n' >"$E2E_TMP/doc.txt"
e2e_start -- "$E2E_TMP/doc.txt"
e2e_wait_for "Opened: doc.txt"
e2e_assert_row 1 " installed"
e2e_send C-q
e2e_assert_exit 0
