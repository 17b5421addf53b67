#!/usr/bin/env bash
# Sets everything up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test,
# then builds the benchmarks in release mode and runs each once, one short repetition, as a smoke test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF >/dev/null
cmake --build "$root/build-test" -j "$jobs"
ctest --test-dir "$root/build-test" -j "$jobs" --output-on-failure
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" -j "$jobs"
for b in "$root"/build-bench/bench/*_bench; do
  ORVANE_BENCH_SMOKE=1 QT_QPA_PLATFORM=offscreen "$b" --benchmark_min_time=0.01 2>&1 | grep -E '^(BM_|Benchmark|-)' || { echo "benchmark $b failed"; exit 1; }
done
