#!/usr/bin/env bash
# What each waveform writer adds to a run of the test bench, in callgrind
# instructions per simulated microsecond counted as bench/run counts them
# ((Ir at 10 ms - Ir at 1 ms) / 9000): the run without a dump, then with
# --vcd, --vcdgz and --wave, each with its difference to the first; for
# --vcdgz also the part of it spent in zlib's deflate (inclusive).
#   bench/writers.sh [BUILD_DIR]     default: build
# A run that fails or a count that cannot be read stops the script with a
# message and a non-zero status.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build}
exe=$dir/tx_tb
[ -x "$exe" ] || { echo "no $exe: build first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "bench/writers.sh: $*" >&2; exit 1; }

# Each run writes its own file (FILE): the runs go on at the same time.
declare -A opts=([none]="" [vcd]="--vcd=FILE.vcd" [vcdgz]="--vcdgz=FILE.vcd.gz" [wave]="--wave=FILE.wave")
declare -A pids
for w in none vcd vcdgz wave; do
  for t in 1ms 10ms; do
    # shellcheck disable=SC2086
    valgrind -q --tool=callgrind --callgrind-out-file="$tmp/$w.$t" \
      "$exe" --stop-time=$t ${opts[$w]/FILE/$tmp/$w.$t} >/dev/null 2>"$tmp/$w.$t.err" &
    pids[$w.$t]=$!
  done
done
for run in "${!pids[@]}"; do
  status=0
  wait "${pids[$run]}" || status=$?
  if [ "$status" -ne 0 ]; then
    sed 's/^/  /' "$tmp/$run.err" | head -5 >&2
    fail "run failed (status $status): $exe --stop-time=${run#*.} ${opts[${run%%.*}]}"
  fi
done

inclusive() {  # inclusive Ir of the first function whose name matches $2 in profile $1
  local n
  n=$(callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    awk -v f="$2" 'index($0, f) { gsub(",", "", $1); print $1; exit }')
  [[ "$n" =~ ^[0-9]+$ ]] || fail "no instruction count for '$2' in ${1##*/}"
  echo "$n"
}
per_us() {
  local a b
  a=$(inclusive "$tmp/$1.10ms" "$2")
  b=$(inclusive "$tmp/$1.1ms" "$2")
  echo $(( (a - b) / 9000 ))
}

base=$(per_us none "PROGRAM TOTALS")
printf "%-8s %9s instructions per simulated us\n" "no dump" "$base"
for w in vcd vcdgz wave; do
  cost=$(per_us $w "PROGRAM TOTALS")
  printf "%-8s %9s adds %7s\n" "--$w" "$cost" $((cost - base))
done
deflate=$(per_us vcdgz ":deflate ")
printf "%-8s %9s of the --vcdgz run, the rest %s\n" "deflate" "$deflate" \
  $(($(per_us vcdgz "PROGRAM TOTALS") - base - deflate))
