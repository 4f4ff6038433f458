#!/usr/bin/env bash
# Builds the fuzz targets with Clang in build-fuzz/ and runs each one for the given number of
# seconds (default 5) on a scratch copy of its seed corpus. Fails on any crash, leak, time-out
# or memory blow-up; the input that caused it is kept in build-fuzz/findings/.
#
#   fuzz/run.sh            # a short pass, as ./test.sh runs it
#   fuzz/run.sh 600        # ten minutes per target
#   fuzz/run.sh 600 keys_reader   # only the named targets
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
shift || true

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORBEL_FUZZ=ON -DQUORBEL_TESTS=OFF -DQUORBEL_BENCH=OFF >/dev/null
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name%_fuzz}")
  done
fi
build_targets=()
for name in "${targets[@]}"; do build_targets+=("${name}_fuzz"); done
cmake --build build-fuzz -j"${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${build_targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
findings=build-fuzz/findings
mkdir -p "$findings"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorbel-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failed=()
for name in "${targets[@]}"; do
  corpus="$scratch/$name"
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
  log="build-fuzz/$name.log"
  if "build-fuzz/${name}_fuzz" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -malloc_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/${name}-" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $name: ok, ${runs:-?} runs in ${seconds}s"
  else
    echo "fuzz $name: FAILED (see $log)"
    tail -n 40 "$log"
    failed+=("$name")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz targets failed: ${failed[*]}"; exit 1; }
