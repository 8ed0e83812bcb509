#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test,
# runs every fuzz target a bounded number of inputs, then runs every benchmark once in a short mode so that
# none of them rots. Any failing stage fails the run; the test count closes it all the same.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh

jobs="$(nproc)"
failures=()
fail() {
  echo "FAILED: $*" >&2
  failures+=("$*")
}

build="${Q4726_BUILD_DIR:-$root/build-test}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQ4726_SANITIZE=ON
cmake --build "$build" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
# pipefail makes the pipeline answer ctest's status, not tee's.
rm -f "$build/ctest-summary.log"
if ! ctest --test-dir "$build" --output-on-failure --parallel "$jobs" | tee "$build/ctest-summary.log"; then
  fail "ctest"
fi

# --- Fuzzing: clang's libFuzzer over the packet reassembly and the XML and language-module roads. Every
# target runs the same bounded number of inputs from a fixed seed, all at once, and must find nothing.
fuzz_build="${Q4726_FUZZ_BUILD_DIR:-$root/build-fuzz}"
fuzz_runs=100000
fuzz_start=$SECONDS
fuzz_targets=(packets panel_file common_file project report_data language)
if cmake -S fuzz -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ &&
  cmake --build "$fuzz_build" --parallel "$jobs"; then
  # A fresh corpus each run: libFuzzer adds what it finds to the first folder, and the fixtures it starts
  # from stay untouched behind it. What a target trips over is kept under artifacts/.
  rm -rf "$fuzz_build/corpus" "$fuzz_build/artifacts" "$fuzz_build/logs"
  mkdir -p "$fuzz_build/artifacts" "$fuzz_build/logs"
  # The targets rewrite their input file on every run: in memory where the machine allows, and in one folder
  # that goes away with the stage even when a target dies.
  fuzz_tmp_base=/dev/shm
  [ -d "$fuzz_tmp_base" ] && [ -w "$fuzz_tmp_base" ] || fuzz_tmp_base="${TMPDIR:-/tmp}"
  fuzz_tmp="$(mktemp -d "$fuzz_tmp_base/q4726-fuzz.XXXXXX")"
  declare -A fuzz_pids=()
  for t in "${fuzz_targets[@]}"; do
    case "$t" in
    packets) flags=(-max_len=1024) seeds=() ;;
    language) flags=(-max_len=131072) seeds=("$root/tests/data/language") ;; # past the entry cap
    *) flags=(-max_len=65536 -dict="$root/fuzz/xml.dict") seeds=("$root/tests/data") ;;
    esac
    # Inputs that once found a fault are among the seeds of every run.
    if [ -d "$root/fuzz/regressions/$t" ]; then
      seeds+=("$root/fuzz/regressions/$t")
    fi
    mkdir -p "$fuzz_build/corpus/$t"
    # The timeout is far above any run's time; -max_len keeps the XML reader's known slow inputs (very many
    # attributes on one element) below it. Leaks are looked for here, unlike in the tests.
    TMPDIR="$fuzz_tmp" ASAN_OPTIONS=detect_leaks=1 "$fuzz_build/fuzz_$t" -runs="$fuzz_runs" -seed=4726 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$fuzz_build/artifacts/$t-" \
      "${flags[@]}" "$fuzz_build/corpus/$t" "${seeds[@]}" >"$fuzz_build/logs/$t.log" 2>&1 &
    fuzz_pids[$t]=$!
  done
  for t in "${fuzz_targets[@]}"; do
    if wait "${fuzz_pids[$t]}"; then
      echo "fuzz_$t: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$fuzz_build/logs/$t.log" | tail -n 1)"
    else
      tail -n 40 "$fuzz_build/logs/$t.log" >&2
      fail "fuzz_$t (log $fuzz_build/logs/$t.log, input kept in $fuzz_build/artifacts/)"
    fi
  done
  rm -rf "$fuzz_tmp"
else
  fail "fuzz build"
fi
echo "fuzzing ran in $((SECONDS - fuzz_start)) s"

# --- Benchmarks: Google Benchmark exits 0 after a benchmark's SkipWithError, so its JSON report is read too.
bench_count=0
mkdir -p "$build/bench-results"
shopt -s nullglob
for b in "$build"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  name="$(basename "$b")"
  bench_count=$((bench_count + 1))
  echo "== $name"
  json="$build/bench-results/$name.json"
  rm -f "$json"
  if ! "$b" --benchmark_min_time=0.01 --benchmark_out="$json" --benchmark_out_format=json \
    >"$build/bench-results/$name.log" 2>&1; then
    tail -n 20 "$build/bench-results/$name.log" >&2
    fail "$name exited with an error"
  elif ! jq -e '.benchmarks | length > 0' "$json" >/dev/null 2>&1; then
    tail -n 20 "$build/bench-results/$name.log" >&2
    fail "$name reported no benchmark"
  elif jq -e 'any(.benchmarks[]; .error_occurred == true)' "$json" >/dev/null; then
    jq -r '.benchmarks[] | select(.error_occurred == true) | "  \(.name): \(.error_message)"' "$json" >&2
    fail "$name reported an error"
  fi
done
if [ "$bench_count" -eq 0 ]; then
  fail "no benchmark programs in $build/bench"
fi
echo "benchmarks ran"

total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$build/ctest-summary.log" | tail -n 1)
failed=$(sed -n 's/.* \([0-9]*\) tests failed out of .*/\1/p' "$build/ctest-summary.log" | tail -n 1)
if [ -z "$total" ] || [ -z "$failed" ]; then
  # ctest ran no tests or died before its summary.
  total=0
  failed=0
  fail "ctest gave no summary"
fi
for f in "${failures[@]}"; do
  echo "failed: $f"
done
# The test count last, so that it closes the run.
echo "tests: $((total - failed)) passed, ${failed} failed"
[ ${#failures[@]} -eq 0 ]
