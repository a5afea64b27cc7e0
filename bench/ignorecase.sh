#!/usr/bin/env bash
# What ignorecase=1 costs a folder scan: wzinfo_x64 on the benchmark's tree
# (bench/make_tree.sh: 20,000 files in 2,000 folders) with a mask that
# matches nothing, with and without ignorecase=1, interleaved.
#   bench/ignorecase.sh [RUNS]   (after scripts/build.sh; RUNS defaults to 5)
# Prints the medians and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
root=$PWD
export WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all
tests/e2e/wine_prefix.sh start
trap 'tests/e2e/wine_prefix.sh stop' EXIT

tree="$root/build/bench/tree"
win_tree="Z:${tree//\//\\}"
bench/make_tree.sh "$tree"

work="$root/build/bench/ignorecase"
rm -rf "$work" && mkdir -p "$work"/{exact,any_case}
for d in exact any_case; do cp build/dist/wzinfo_x64.bin "$work/$d/"; done
printf '[folders]\r\n%s=*.none\r\n' "$win_tree" > "$work/exact/wzinfo.ini"
printf '[general]\r\nignorecase=1\r\n[folders]\r\n%s=*.NONE\r\n' "$win_tree" > "$work/any_case/wzinfo.ini"

now() { date +%s%N; }
declare -A samples
for run in $(seq 1 "$runs"); do
  for what in exact any_case; do
    start=$(now)
    (cd "$work/$what" && wine wzinfo_x64.bin </dev/null 2>/dev/null | cat >/dev/null)
    samples[$what]+="$(( ($(now) - start) / 1000000 )) "
  done
done

median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
exact=$(median "${samples[exact]}")
any_case=$(median "${samples[any_case]}")
echo "tree: 20,000 files in 2,000 folders, a mask matching nothing; $runs runs each, interleaved; medians in ms"
printf '  %-9s %8s ms   (%s)\n' exact "$exact" "${samples[exact]% }" any_case "$any_case" "${samples[any_case]% }"
awk -v e="$exact" -v a="$any_case" 'BEGIN { printf "  any_case / exact  %.2f\n", a / e }'
