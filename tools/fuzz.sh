#!/usr/bin/env bash
# Runs the fuzz targets (tests/fuzz) of the fuzz preset, building them first when needed.
#   tools/fuzz.sh TARGET SECONDS   one target for that long
#   tools/fuzz.sh TARGET           one target for $QM_FUZZ_SECONDS (default 20) seconds
#   tools/fuzz.sh                  every target in turn, each for $QM_FUZZ_SECONDS seconds
#   tools/fuzz.sh --list           the target names
# Each run starts from the seeds (build/fuzz/fuzz/corpus/TARGET) and what earlier runs found
# (build/fuzz/fuzz/work/TARGET). A crash is saved in build/fuzz/fuzz/crashes/TARGET/; keep it
# as tests/fuzz/regressions/TARGET/NAME, where the replay test runs it in every build.
# Prints one summary line a target (executions, executions a second, coverage) and exits 1 when
# a target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
bin=$build/tests/fuzz
out=$build/fuzz
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4

targets() {
  sed -n '/^set(QM_FUZZ_TARGETS/,/^)/p' tests/fuzz/CMakeLists.txt | sed '1d;$d' | awk '$1 !~ /^#/ {print $1}'
}

if [ "${1:-}" = "--list" ]; then
  targets
  exit 0
fi

# Several runs may start at once (one a target, in parallel): they take turns at the build.
mkdir -p "$build"
exec 9>"$build/.fuzz-build.lock"
flock 9
[ -f "$build/build.ninja" ] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" >"$build/.fuzz-build.log" 2>&1 || {
  tail -20 "$build/.fuzz-build.log" >&2
  echo "fuzz.sh: the fuzz preset does not build (cmake --build --preset fuzz)" >&2
  exit 2
}
flock -u 9
exec 9>&-

run_one() {
  local t=$1 seconds=$2
  local exe=$bin/fuzz_$t
  if [ ! -x "$exe" ]; then
    echo "fuzz.sh: no target \"$t\" (tools/fuzz.sh --list)" >&2
    return 2
  fi
  local work=$out/work/$t crashes=$out/crashes/$t log=$out/logs/$t.log
  mkdir -p "$work" "$crashes" "$out/logs" "$out/corpus/$t"
  local status=0
  # -timeout: one input taking longer than this is a hang, and reported like a crash. The
  # bridge's error line for every input that is not JSON is left out of the log.
  set +e
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
    -dict=tests/fuzz/dict/"$t".dict -artifact_prefix="$crashes/" \
    "$work" "$out/corpus/$t" 2>&1 | grep -av '^error: on line [0-9]*: ' >"$log"
  status=${PIPESTATUS[0]}
  set -e
  local execs rate cov ft corp
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1 || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
  corp=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
  if [ "$status" -ne 0 ]; then
    echo "$t: CRASH after ${execs:-?} executions (log: $log)"
    grep -m1 -E 'ERROR: |runtime error' "$log" || true
    grep -m1 'Test unit written' "$log" || true
    return 1
  fi
  echo "$t: ${execs:-?} executions in ${seconds} s, ${rate:-?} exec/s, cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?}"
}

if [ $# -ge 1 ]; then
  run_one "$1" "${2:-${QM_FUZZ_SECONDS:-20}}"
  exit $?
fi

status=0
for t in $(targets); do
  run_one "$t" "${QM_FUZZ_SECONDS:-20}" || status=1
done
exit $status
