#!/usr/bin/env bash
# Instructions per update of an active signal with one direct driver and
# one sensitized reader (bench/bench_signals.cpp), counted by callgrind.
#   bench/signals.sh [BUILD_DIR] [EDGES]     defaults: build 20000
# The update is inlined in the cycle loop, so it is counted with the whole
# simulation: per edge, the cycle with the update of the signal, the event
# action that resumes the reader, the following cycle that clears the flags,
# the clock process with its switches and the reader.
# A run that fails or a count that cannot be read stops the script with a
# message and a non-zero status.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build}
edges=${2:-20000}
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
cmake --build "$dir" --target bench_signals >/dev/null
out=$(mktemp)
trap 'rm -f "$out" "$out.txt" "$out.stdout" "$out.err"' EXIT
fail() { echo "bench/signals.sh: $*" >&2; exit 1; }
status=0
valgrind -q --tool=callgrind --callgrind-out-file="$out" \
  "$dir/bench/bench_signals" --stop-time=$((edges - 1))ns >"$out.stdout" 2>"$out.err" || status=$?
if [ "$status" -ne 0 ]; then
  sed 's/^/  /' "$out.err" | head -5 >&2
  fail "run failed (status $status): $dir/bench/bench_signals --stop-time=$((edges - 1))ns"
fi
updates=$(sed -n 's/^updates: //p' "$out.stdout")
[[ "$updates" =~ ^[1-9][0-9]*$ ]] || fail "no count of updates printed"
callgrind_annotate --inclusive=yes --threshold=100 "$out" >"$out.txt" 2>/dev/null ||
  fail "callgrind_annotate failed"
count() {  # inclusive Ir of the first function whose name matches $1
  local n
  n=$(awk -v f="$1" 'index($0, f) { gsub(",", "", $1); print $1; exit }' "$out.txt")
  [[ "$n" =~ ^[0-9]+$ ]] || fail "no instruction count for $1"
  echo "$n"
}
total=$(count "PROGRAM TOTALS")
sim=$(count "orb::processes::simulation()")
echo "updates of the signal:              $updates"
awk -v t="$total" -v s="$sim" -v n="$updates" 'BEGIN {
  printf "simulation instructions per edge:  %.1f (cycles, processes, switches)\n", s / n
  printf "program instructions:              %d\n", t
}'
