#!/usr/bin/env bash
# Instructions per resume/suspend round trip of a waiting process
# (bench/bench_processes.cpp), counted by callgrind.
#   bench/processes.sh [BUILD_DIR] [CYCLES]     defaults: build 20000
# Two runs of CYCLES cycles (one per femtosecond) with 65 waiting processes
# each: in the first, 1 of them waits 1 fs and 64 wait 1 hr; in the second,
# all 65 wait 1 fs. The cycle scans all 65 in both; the second also resumes
# and runs 64 more processes per cycle. Differences between the two,
# divided by 64 * CYCLES, per group of functions (the cycle, its scans and
# the run step are inlined in the cycle loop, and are counted together):
#   switch and wait  the switch into the process, the wait entry point and
#                    the switch back
#   cycle            the cycle's time-out scan with the resumption, the
#                    run step and the next-time computation
#   process body     the benchmark body and the loop that restarts it
# A third and fourth run (1 process, CYCLES and 2 * CYCLES) give the cost of
# a whole cycle with one process.
# A run that fails or a count that cannot be read stops the script with a
# message and a non-zero status.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build}
cycles=${2:-20000}
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
cmake --build "$dir" --target bench_processes >/dev/null
exe=$dir/bench/bench_processes
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "bench/processes.sh: $*" >&2; exit 1; }

profile() {  # NAME TICKERS IDLERS CYCLES
  local status=0
  valgrind -q --tool=callgrind --callgrind-out-file="$tmp/$1.out" "$exe" "$2" "$3" \
    --stop-time=$(($4 - 1))fs >/dev/null 2>"$tmp/$1.err" || status=$?
  if [ "$status" -ne 0 ]; then
    sed 's/^/  /' "$tmp/$1.err" | head -5 >&2
    fail "run failed (status $status): $exe $2 $3 --stop-time=$(($4 - 1))fs"
  fi
  callgrind_annotate --auto=no --threshold=100 "$tmp/$1.out" 2>/dev/null >"$tmp/$1.txt" ||
    fail "callgrind_annotate failed on the run $1"
  [ -n "$(total "$1")" ] || fail "no instruction total for the run $1"
}
# Ir of the functions whose names contain any of the patterns (inlined
# lines included: they are listed under the function they were inlined in).
sum() {  # NAME PATTERN...
  local name=$1
  shift
  awk -v pats="$*" 'BEGIN { n = split(pats, p, " ") }
    /^ *[0-9,]+ / && !/PROGRAM TOTALS/ {
      for (i = 1; i <= n; i++) if (index($0, p[i])) { c = $1; gsub(",", "", c); s += c; break }
    }
    END { if (s == 0) exit 1; printf "%d\n", s }' "$tmp/$name.txt" ||
    fail "no instructions counted for '$*' in the run $name"
}
total() { awk '/PROGRAM TOTALS/ { c = $1; gsub(",", "", c); print c; exit }' "$tmp/$1.txt"; }

profile idle 1 64 "$cycles"
profile busy 65 0 "$cycles"
profile one 1 0 "$cycles"
profile one2 1 0 $((2 * cycles))

round="orb_stack_switch __tarn_process_wait_timeout"
cycle="run_plain_cycles() resume_all_waiting least_wait_timeout"
body="ticker_p orb_stack_loop"
for run in idle busy; do
  for group in "$round" "$cycle" "$body"; do sum "$run" $group >/dev/null; done
done
per() { awk -v a="$1" -v b="$2" -v n="$cycles" 'BEGIN { printf "%.1f", (b - a) / (64 * n) }'; }
echo "cycles per run:                        $cycles"
echo "switch, wait and switch back:          $(per "$(sum idle $round)" "$(sum busy $round)")"
echo "  + scan, resume, run step, next time: $(per "$(sum idle $cycle)" "$(sum busy $cycle)")"
echo "  + process body and restart loop:      $(per "$(sum idle $body)" "$(sum busy $body)")"
echo "  = one more ticking process (total):   $(per "$(total idle)" "$(total busy)")"
awk -v o="$(total one)" -v o2="$(total one2)" -v n="$cycles" \
  'BEGIN { printf "whole cycle with one process:          %.1f\n", (o2 - o) / n }'
