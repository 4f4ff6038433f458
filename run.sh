#!/usr/bin/env bash
# Builds the editor (installing what is missing) and starts it on the given file.
set -euo pipefail
cd "$(dirname "$0")"
./deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORBEL_TESTS=OFF -DQUORBEL_BENCH=OFF >/dev/null
# The first build takes minutes: its progress shows, and the editor's screen then covers it.
cmake --build build -j"$(nproc)" --target quorbel
exec build/quorbel "$@"
