#!/usr/bin/env bash
# Sets everything up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test,
# then builds the benchmarks in release mode and runs each once, one short repetition, as a smoke test.
# Each step says how long it took, so a slow run shows where its time went.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
step() { echo "== $1 after ${SECONDS} s"; }
"$root/scripts/setup.sh"
step "set up"
jobs=$(nproc)
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF >/dev/null
cmake --build "$root/build-test" -j "$jobs"
step "tests built"
# Every test is a process that starts others and touches many pages; on a shared virtual machine more
# than four at once no longer finish sooner, each only takes longer.
test_jobs=$(( jobs < 4 ? jobs : 4 ))
ctest --test-dir "$root/build-test" -j "$test_jobs" --output-on-failure
step "tests run"
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" -j "$jobs"
step "benchmarks built"
for b in "$root"/build-bench/bench/*_bench; do
  ORVANE_BENCH_SMOKE=1 QT_QPA_PLATFORM=offscreen "$b" --benchmark_min_time=0.01 2>&1 | grep -E '^(BM_|Benchmark|-)' || { echo "benchmark $b failed"; exit 1; }
done
step "benchmarks run"
