#!/usr/bin/env bash
# Sets everything up, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test;
# meanwhile the release build (the program as installed, and the benchmarks) compiles beside it, and
# each benchmark then runs once, one short repetition, as a smoke test: on a small dealer's files the
# generator makes in a few seconds (the big dealer's are for measuring).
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
# The release build waits on no test: it compiles at a lower priority while the tests run, which
# leave most of the machine idle while they wait on their windows and processes.
mkdir -p "$root/build-bench"
release_log="$root/build-bench/release.log"
( cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF >/dev/null &&
  nice -n 10 cmake --build "$root/build-bench" -j "$jobs" ) >"$release_log" 2>&1 &
release=$!
# Every test is a process that starts others and touches many pages; on a shared virtual machine more
# than four at once no longer finish sooner, each only takes longer.
test_jobs=$(( jobs < 4 ? jobs : 4 ))
tests_ok=0
ctest --test-dir "$root/build-test" -j "$test_jobs" --output-on-failure || tests_ok=$?
step "tests run"
if ! wait "$release"; then
  cat "$release_log"
  echo "the release build failed"
  exit 1
fi
step "release built"
[ "$tests_ok" -eq 0 ] || exit "$tests_ok"
"$root/scripts/bench-smoke.sh" "$root/build-bench/bench"
step "benchmarks run"
