#!/bin/sh
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time, all at
# once. Any crash, leak, timeout (hang) or broken check fails the run; the
# input that did it is kept in BUILD/fuzz/artifacts/.
#
#   sh fuzz/run.sh [-t SECONDS] [-j JOBS] [-b BUILD_DIR] [TARGET ...]
#
# -t  seconds per target (default 30); -j fuzzing processes per target
# (libFuzzer's -fork, default 1); -b build directory (default build-fuzz).
# Without targets all are run. The working corpus grows in
# BUILD/fuzz/corpus/<target> (seeded from the test data by seeds.py) and
# is kept between runs. Per target the number of executions is reported.
set -eu
cd "$(dirname "$0")/.."

seconds=30
jobs=1
build=build-fuzz
while getopts t:j:b: opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    b) build=$OPTARG ;;
    *) echo "usage: $0 [-t SECONDS] [-j JOBS] [-b BUILD_DIR] [TARGET ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
all="read_list numeric_field columns endf groups library framing fontfile session"
targets=${*:-$all}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DVANTO_FUZZ=ON -DVANTO_BENCH=OFF
fi
cmake --build "$build" -j "$(nproc)" --target fuzz_all

out=$(cd "$build" && pwd)/fuzz
rm -rf "$out/seeds"
python3 fuzz/seeds.py "$out/seeds" "$build/fonts/ZEVA.FON"
mkdir -p "$out/artifacts" "$out/logs"

max_len() {
  case $1 in
    numeric_field) echo 1024 ;;
    read_list|groups|session) echo 4096 ;;
    library) echo 8192 ;;
    columns) echo 16384 ;;
    framing|fontfile) echo 20000 ;;
    endf) echo 32768 ;;
  esac
}

for t in $targets; do
  mkdir -p "$out/corpus/$t" "$out/seeds/$t"
  rm -f "$out/logs/$t.status"
  # -close_fd_mask=3: the program's own console and messages are not
  # shown; the fuzzer's reports are.
  fork=""
  [ "$jobs" -gt 1 ] && fork="-fork=$jobs"
  dict=""
  case $t in
    session) dict="-dict=$PWD/fuzz/session.dict" ;;
    read_list|numeric_field|columns|groups|endf) dict="-dict=$PWD/fuzz/numbers.dict" ;;
  esac
  # Each run leaves its exit status in a file: a plain wait for all of
  # them is safe where waiting for one process id after another is not
  # (a shell may have reaped a job that ended meanwhile).
  (
    status=0
    "$out/fuzz_$t" $fork $dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$(max_len "$t")" -close_fd_mask=3 -print_final_stats=1 \
      -artifact_prefix="$out/artifacts/$t-" "$out/corpus/$t" "$out/seeds/$t" \
      > "$out/logs/$t.log" 2>&1 || status=$?
    echo "$status" > "$out/logs/$t.status"
  ) &
done
wait

failed=""
for t in $targets; do
  status=$(cat "$out/logs/$t.status" 2>/dev/null || echo "no status")
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$t.log" | tail -n 1)
  # With -fork the parent's progress lines "#N: cov: ..." count all jobs.
  [ -n "$execs" ] || execs=$(sed -n 's/^#\([0-9][0-9]*\): cov.*/\1/p' "$out/logs/$t.log" | tail -n 1)
  if [ "$status" = 0 ]; then
    echo "fuzz $t: ${execs:-?} executions in ${seconds} s, no failure"
  else
    echo "fuzz $t: FAILED (status $status) after ${execs:-?} executions; log $out/logs/$t.log"
    grep -E "ERROR|SUMMARY|check failed|Test unit written|timeout|leak" "$out/logs/$t.log" | head -n 20 || true
    failed="$failed $t"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz: failed:$failed"
  exit 1
fi
