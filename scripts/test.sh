#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test,
# then runs every benchmark once in a short mode so that none of them rots.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh

build="${Q4726_BUILD_DIR:-$root/build-test}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQ4726_SANITIZE=ON
cmake --build "$build" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" | tee "$build/ctest-summary.log"

# The packet fuzz target, built with clang's libFuzzer, runs a bounded number of inputs and must find no crash.
fuzz_build="${Q4726_FUZZ_BUILD_DIR:-$root/build-fuzz}"
cmake -S fuzz -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++
cmake --build "$fuzz_build"
"$fuzz_build/fuzz_packets" -runs=100000 -max_len=1024 -seed=4726
echo "fuzzing ran"

shopt -s nullglob
for b in "$build"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.01 >/dev/null
done
echo "benchmarks ran"

# The test count last, so that it closes the run.
total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$build/ctest-summary.log" | tail -n 1)
failed=$(sed -n 's/.* \([0-9]*\) tests failed out of .*/\1/p' "$build/ctest-summary.log" | tail -n 1)
echo "tests: $((total - failed)) passed, ${failed} failed"
