#!/usr/bin/env bash
# ./run.sh shows the build's progress while it builds, then the editor takes the whole screen.
# The build is a stand-in cmake that reports a step and waits for a go, then gives the real
# program as build/quorbel.
source "$(dirname "$0")/lib.sh" "$1"

repo="$E2E_TMP/repo"
stubs="$E2E_TMP/stubs"
mkdir -p "$repo" "$stubs"
cp "$(dirname "$0")/../../run.sh" "$repo/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$repo/deps.sh"
cat >"$stubs/cmake" <<'STUB'
#!/bin/sh
if [ "$1" = "--build" ]; then
  echo "[ 42%] Building CXX object CMakeFiles/quorbel_lib.dir/src/editor/document.cpp.o"
  while [ ! -e "$STUB_GO" ]; do sleep 0.05; done
  mkdir -p build && ln -sf "$REAL_QUORBEL" build/quorbel
else
  echo "-- Configuring done"
fi
STUB
chmod +x "$repo/run.sh" "$repo/deps.sh" "$stubs/cmake"

real=$E2E_BIN
E2E_BIN="$repo/run.sh"
e2e_start -e PATH="$stubs:$PATH" -e STUB_GO="$E2E_TMP/go" -e REAL_QUORBEL="$real"
e2e_wait_for "[ 42%] Building CXX object"
e2e_assert_screen_lacks "Configuring"
touch "$E2E_TMP/go"
e2e_wait_for "[No Name]"
e2e_assert_screen_lacks "Building CXX object"
e2e_send C-q
e2e_assert_exit 0
