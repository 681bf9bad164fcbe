#!/usr/bin/env bash
# Instructions per resume/suspend round trip of a waiting process
# (bench/bench_processes.cpp), counted by callgrind.
#   bench/processes.sh [BUILD_DIR] [CYCLES]     defaults: build 20000
# Two runs of CYCLES cycles (one per femtosecond) with 65 waiting processes
# each: in the first, 1 of them waits 1 fs and 64 wait 1 hr; in the second,
# all 65 wait 1 fs. The cycle scans all 65 in both; the second also resumes
# and runs 64 more processes per cycle. Differences between the two,
# divided by 64 * CYCLES, per group of functions:
#   round trip     the run step (run_processes), the switch into the
#                  process, the wait entry point, the switch back
#   resume         the time-out test of the cycle's scan with resume_process
#                  and the state change, and the next-time scan
#   process body   the benchmark body and the loop that restarts it
# A third and fourth run (1 process, CYCLES and 2 * CYCLES) give the cost of
# a whole cycle with one process.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build}
cycles=${2:-20000}
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
cmake --build "$dir" --target bench_processes >/dev/null
exe=$dir/bench/bench_processes
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

profile() {  # NAME TICKERS IDLERS CYCLES
  valgrind --tool=callgrind --callgrind-out-file="$tmp/$1.out" "$exe" "$2" "$3" \
    --stop-time=$(($4 - 1))fs >/dev/null 2>&1
  callgrind_annotate --auto=no --threshold=100 "$tmp/$1.out" 2>/dev/null >"$tmp/$1.txt"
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
    END { printf "%d\n", s }' "$tmp/$name.txt"
}
total() { awk '/PROGRAM TOTALS/ { c = $1; gsub(",", "", c); print c; exit }' "$tmp/$1.txt"; }

profile idle 1 64 "$cycles"
profile busy 65 0 "$cycles"
profile one 1 0 "$cycles"
profile one2 1 0 $((2 * cycles))

round="run_processes( orb_stack_switch __tarn_process_wait_timeout"
resume="simulation_cycle() resume_waiting_processes resume_process compute_next_time"
body="ticker_p orb_stack_loop"
per() { awk -v a="$1" -v b="$2" -v n="$cycles" 'BEGIN { printf "%.1f", (b - a) / (64 * n) }'; }
echo "cycles per run:                        $cycles"
echo "round trip (run, switch, wait, switch): $(per "$(sum idle $round)" "$(sum busy $round)")"
echo "  + resume in the cycle's scans:        $(per "$(sum idle $resume)" "$(sum busy $resume)")"
echo "  + process body and restart loop:      $(per "$(sum idle $body)" "$(sum busy $body)")"
echo "  = one more ticking process (total):   $(per "$(total idle)" "$(total busy)")"
awk -v o="$(total one)" -v o2="$(total one2)" -v n="$cycles" \
  'BEGIN { printf "whole cycle with one process:          %.1f\n", (o2 - o) / n }'
