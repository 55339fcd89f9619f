#!/usr/bin/env bash
# Instructions of one full profile save (BM_ProfileSaveFull) and of the bare commit of the same
# rows (BM_StoreCommitFloor) at 21, 1,000 and 5,000 levels, counted by callgrind, which the load
# of the machine does not change. Each benchmark's first call of its counted function writes into
# an empty file (its warm-up) and is left out; the figure is the median of the calls after it.
#   bench/profile_save_instructions.sh [BENCH_BINARY] [REPETITIONS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$here/build/bench/dunehopper_bench}"
reps="${2:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Instructions of each counted call after a warm-up, one a line.
count() {  # benchmark filter, counted function, file name
  local out="$work/$3"
  valgrind --tool=callgrind --callgrind-out-file="$out.%p" --collect-atstart=no \
    --toggle-collect="$2" --dump-after="$2" \
    "$bench" --benchmark_filter="$1" --benchmark_min_time=0 --benchmark_repetitions="$reps" >/dev/null 2>&1
  # Every benchmark call makes one warm-up call and then one timed one (one iteration each).
  local n=0
  for f in $(ls "$out".*.* | sort -V); do  # the dumps after each call, in order
    n=$((n + 1))
    if [ $((n % 2)) -eq 0 ]; then awk '/^totals:/ {print $2}' "$f"; fi
  done
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

printf '%-8s %16s %16s %7s\n' levels save floor ratio
for levels in 21 1000 5000; do
  save=$(count "BM_ProfileSaveFull/$levels\$" '(anonymous namespace)::SaveFullProfile(unsigned long)' "save$levels" | median)
  floor=$(count "BM_StoreCommitFloor/$levels\$" '(anonymous namespace)::CommitFloorRows((anonymous namespace)::FloorFile const&)' "floor$levels" | median)
  printf '%-8s %16s %16s %7s\n' "$levels" "$save" "$floor" "$(awk -v a="$save" -v b="$floor" 'BEGIN {printf "%.2f", a / b}')"
done
