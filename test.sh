#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test:
# unit and end-to-end tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# after a short benchmark pass on the optimised build; the unit tests again without the vector
# primitives; then every fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")"
./deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORBEL_TESTS=OFF -DQUORBEL_BENCH=ON >/dev/null
cmake --build build -j"$jobs"

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQUORBEL_SANITIZE=ON -DQUORBEL_BENCH=OFF >/dev/null
cmake --build build-test -j"$jobs"

if [ -x build/quorbel_bench ]; then
  build/quorbel_bench --benchmark_min_time=0.05 >build/bench.txt 2>&1 || { cat build/bench.txt; exit 1; }
  echo "benchmarks: ok (build/bench.txt)"
fi
if [ -x build/quorbel_outside ]; then
  build/quorbel_outside >build/outside.txt 2>&1 || { cat build/outside.txt; exit 1; }
  echo "outside benchmark: ok (build/outside.txt)"
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-test && ctest --output-on-failure -j"$jobs")

# The unit tests once more with the plain loops in place of the vector primitives.
cmake -S . -B build-nosimd -DCMAKE_BUILD_TYPE=Debug -DQUORBEL_SIMD=OFF -DQUORBEL_SMALL_STORAGE=ON -DQUORBEL_BENCH=OFF >/dev/null
cmake --build build-nosimd -j"$jobs" --target quorbel_tests
build-nosimd/quorbel_tests --gtest_brief=1 >build-nosimd/tests.txt 2>&1 || { cat build-nosimd/tests.txt; exit 1; }
echo "unit tests without the vector primitives: ok"

FUZZ_BUILD_JOBS=$jobs fuzz/run.sh 5
