#!/usr/bin/env bash
# Runs every benchmark program of a folder once, one short repetition on the small dealer
# (ORVANE_BENCH_SMOKE=1), as a smoke test: each must run to its end and none of its checks may fail.
# A check that fails is reported by the benchmark library as an error of that benchmark while the
# program still ends well, so its output is read for it.
#   bench-smoke.sh <folder of the *_bench programs>
set -euo pipefail
folder=$1
ran=0
for b in "$folder"/*_bench; do
  [ -x "$b" ] || continue
  ran=1
  if out=$(ORVANE_BENCH_SMOKE=1 QT_QPA_PLATFORM=offscreen "$b" --benchmark_min_time=0.01 2>&1) &&
     grep -E '^(BM_|Benchmark|-)' <<<"$out" && grep -q '^BM_' <<<"$out" && ! grep -q 'ERROR OCCURRED' <<<"$out"; then
    continue
  fi
  printf '%s\n' "$out" | tail -n 40
  echo "benchmark $b failed"
  exit 1
done
[ "$ran" -eq 1 ] || { echo "no benchmark in $folder"; exit 1; }
