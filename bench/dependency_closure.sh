#!/usr/bin/env bash
# The import closure's cost: the 20 largest programs of System32 resolved
# as the Dependency info section resolves them, against the floor that maps
# each unique module of those closures once and reads its import and export
# tables (bench/dependency_closure_bench.cpp, 64-bit build, under Wine), the
# modules listed by a closure run before, in a file.
# RUNS (7) rounds of both, interleaved, each a process of its own; each
# prints the milliseconds of its timed work alone. Prints the medians and
# their ratio, and what the last closure run mapped. OTHER, another build's
# dependency_closure_bench.exe (copied out of that build's build/win64/bin),
# runs its closure in the same rounds, for a before-and-after in one load.
#   bench/dependency_closure.sh [RUNS] [OTHER]    (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-7}
other=${2:-}
[ -z "$other" ] || [ -f "$other" ] || { echo "no such program: $other" >&2; exit 1; }
export WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all
program="$root/build/win64/bin/dependency_closure_bench.exe"
[ -f "$program" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
tests/e2e/wine_prefix.sh start plain
trap 'tests/e2e/wine_prefix.sh stop plain' EXIT
mkdir -p "$root/build/bench"
list="$root/build/bench/dependency_closure_modules.txt"
win_list="Z:${list//\//\\}"
wine "$program" closure "$win_list" </dev/null >/dev/null 2>&1  # the floor's list, and a warm page cache
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg); $runs runs of each, interleaved"
closure="" floor="" last="" others=""
for _ in $(seq 1 "$runs"); do
  last=$(wine "$program" closure </dev/null 2>/dev/null | tr -d '\r')
  closure+="$(awk '{print $2}' <<<"$last") "
  floor+="$(wine "$program" floor "$win_list" </dev/null 2>/dev/null | tr -d '\r' | awk '{print $2}') "
  [ -z "$other" ] || others+="$(wine "$other" closure </dev/null 2>/dev/null | tr -d '\r' | awk '{print $2}') "
done
echo "last closure run: $last"
c=$(median "$closure") f=$(median "$floor")
printf 'closure %8.1f ms   floor %8.1f ms   closure/floor %.2f   (closure runs: %s; floor runs: %s)\n' \
  "$c" "$f" "$(awk -v a="$c" -v b="$f" 'BEGIN {print a / b}')" "${closure% }" "${floor% }"
if [ -n "$other" ]; then
  o=$(median "$others")
  printf 'other  %8.1f ms   other/floor %.2f   (%s; runs: %s)\n' \
    "$o" "$(awk -v a="$o" -v b="$f" 'BEGIN {print a / b}')" "$other" "${others% }"
fi
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
