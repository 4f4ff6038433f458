#!/usr/bin/env bash
# Builds the editor (installing what is missing) and starts it on the given file.
set -euo pipefail
cd "$(dirname "$0")"
./deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORBEL_TESTS=OFF -DQUORBEL_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quorbel >/dev/null
exec build/quorbel "$@"
