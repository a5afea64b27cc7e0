#!/usr/bin/env bash
# A/B timing of two builds of the 64-bit program on the benchmark's tree,
# interleaved, standard output piped (or sent to NUL), medians in ms.
#   bench/versus.sh OLD_FOLDER [RUNS]    (after scripts/build.sh; RUNS 7)
# OLD_FOLDER holds the previous wzinfo_x64.bin; the new one is build/dist's.
# Cases: scan (a mask that matches nothing), lines (the 2,000 modules),
# nul (lines with standard output sent to NUL through cmd).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
old=$(cd "${1:?usage: bench/versus.sh OLD_FOLDER [RUNS]}" && pwd)
runs=${2:-7}
export WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all
tests/e2e/wine_prefix.sh start
trap 'tests/e2e/wine_prefix.sh stop' EXIT

tree="$root/build/bench/tree"
win_tree="Z:${tree//\//\\}"
bench/make_tree.sh "$tree"
work="$root/build/bench/versus"
rm -rf "$work"
for side in old new; do
  for case in scan lines nul; do mkdir -p "$work/$side/$case"; done
done
for case in scan lines nul; do
  cp "$old/wzinfo_x64.bin" "$work/old/$case/"
  cp build/dist/wzinfo_x64.bin "$work/new/$case/"
  mask='*.dll'; [ "$case" = scan ] && mask='*.none'
  for side in old new; do printf '[folders]\r\n%s=%s\r\n' "$win_tree" "$mask" > "$work/$side/$case/wzinfo.ini"; done
done

now() { date +%s%N; }
run_case() {
  local dir=$1 case=$2
  if [ "$case" = nul ]; then
    (cd "$dir" && wine cmd /c "wzinfo_x64.bin > NUL" </dev/null >/dev/null 2>&1)
  else
    (cd "$dir" && wine wzinfo_x64.bin </dev/null 2>/dev/null | cat >/dev/null)
  fi
}
declare -A samples
for run in $(seq 1 "$runs"); do
  for case in scan lines nul; do
    for side in old new; do
      start=$(now)
      run_case "$work/$side/$case" "$case"
      samples[$side.$case]+="$(( ($(now) - start) / 1000000 )) "
    done
  done
done
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
echo "old: $old; new: build/dist; $runs runs each, interleaved; medians in ms"
for case in scan lines nul; do
  o=$(median "${samples[old.$case]}") n=$(median "${samples[new.$case]}")
  printf '  %-6s old %6s  new %6s  new/old %.3f   (old: %s; new: %s)\n' "$case" "$o" "$n" \
    "$(awk -v a="$n" -v b="$o" 'BEGIN {print a / b}')" "${samples[old.$case]% }" "${samples[new.$case]% }"
done
cmp -s "$work/old/lines/wzresult.txt" "$work/new/lines/wzresult.txt" &&
  echo "  lines reports: identical" || echo "  lines reports: differ (the Created minute may)"
