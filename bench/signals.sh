#!/usr/bin/env bash
# Instructions per update of an active signal with one direct driver and
# one sensitized reader (bench/bench_signals.cpp), counted by callgrind.
#   bench/signals.sh [BUILD_DIR] [EDGES]     defaults: build 20000
# "per update" is the inclusive count of update_signals over the run divided
# by the number of updates of the signal; it includes the update of the
# following cycle that clears the signal's flags, and the event action that
# resumes the reader.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build}
edges=${2:-20000}
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
cmake --build "$dir" --target bench_signals >/dev/null
out=$(mktemp)
trap 'rm -f "$out" "$out.txt"' EXIT
updates=$(valgrind --tool=callgrind --callgrind-out-file="$out" \
  "$dir/bench/bench_signals" --stop-time=$((edges - 1))ns 2>/dev/null | sed -n 's/^updates: //p')
callgrind_annotate --inclusive=yes --threshold=100 "$out" >"$out.txt" 2>/dev/null
count() {  # inclusive Ir of the first function whose name matches $1
  awk -v f="$1" 'index($0, f) { gsub(",", "", $1); print $1; exit }' "$out.txt"
}
update=$(count "orb::signals::update_signals()")
effective=$(count "orb::signals::set_effective_value(")
total=$(count "PROGRAM TOTALS")
sim=$(count "orb::processes::simulation()")
echo "updates of the signal:              $updates"
awk -v u="$update" -v e="$effective" -v t="$total" -v s="$sim" -v n="$updates" 'BEGIN {
  printf "instructions per update:           %.1f\n", u / n
  printf "  of which event and resume:       %.1f\n", e / n
  printf "simulation instructions per edge:  %.1f (cycles, processes, switches)\n", s / n
  printf "program instructions:              %d\n", t
}'
