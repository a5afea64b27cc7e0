#!/usr/bin/env bash
# What [processes] with "*" costs: COUNT fixture programs (20: half of
# them 64-bit, half 32-bit, each with a module loaded from a folder of its
# own) kept running in the benchmark's prefix, then RUNS (5) interleaved
# runs of each: "floor" (bench/process_floor.cpp: the process list, each
# process's modules, each unique module file's version read once),
# "without" (wzinfo_x64 without [processes]) and "with" (wzinfo_x64 with
# [processes] "*"). Prints the medians in ms and "with / floor".
#   bench/processes.sh [RUNS] [COUNT]    (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-5}
count=${2:-20}
export WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all
floor="$root/build/win64/bin/process_floor.exe"
[ -f "$floor" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
tests/e2e/wine_prefix.sh start plain
work="$root/build/bench/processes"
rm -rf "$work" && mkdir -p "$work"/{without,with,floor}
holders=()
cleanup() {
  for fd in "${holders[@]}"; do exec {fd}>&-; done
  wait 2>/dev/null || true
  rm -rf "$work"
  tests/e2e/wine_prefix.sh stop plain
}
trap cleanup EXIT

# The running programs: each holds its module until its input ends.
for i in $(seq 1 "$count"); do
  if (( i % 2 )); then arch=win64; else arch=win32; fi
  dir="$work/programs/p$i"
  mkdir -p "$dir/lib"
  cp "build/$arch/fixtures/tools/load_and_wait.exe" "$dir/bench_program$i.exe"
  cp "build/$arch/fixtures/fx_core_old.dll" "$dir/lib/core.dll"
  cp "build/$arch/fixtures/fx_core_new.dll" "$dir/core.dll"
  exec {fd}> >(cd "$dir" && wine "bench_program$i.exe" "Z:${dir//\//\\}\\lib\\core.dll" >/dev/null 2>&1)
  holders+=("$fd")
done
sleep 3

for d in without with; do cp build/dist/wzinfo_x64.bin "$work/$d/"; done
cp "$floor" "$work/floor/"
printf '[general]\r\npause=0\r\n' > "$work/without/wzinfo.ini"
printf '[general]\r\npause=0\r\n[processes]\r\n*\r\n' > "$work/with/wzinfo.ini"

now() { date +%s%N; }
declare -A samples
for run in $(seq 1 "$runs"); do
  for what in floor without with; do
    program=wzinfo_x64.bin
    [ "$what" = floor ] && program=process_floor.exe
    start=$(now)
    (cd "$work/$what" && wine "$program" </dev/null 2>/dev/null | cat >/dev/null)
    samples[$what]+="$(( ($(now) - start) / 1000000 )) "
  done
done

processes=$(grep -c '^Process ' "$work/with/wzresult.txt" || true)
modules=$(grep -c $'\t' "$work/with/wzresult.txt" || true)
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
echo "$count fixture programs running ($processes processes listed, $modules module lines); $runs runs each, interleaved; medians in ms"
for what in floor without with; do
  printf '  %-8s %8s ms   (%s)\n' "$what" "$(median "${samples[$what]}")" "${samples[$what]% }"
done
awk -v w="$(median "${samples[with]}")" -v f="$(median "${samples[floor]}")" \
  'BEGIN { printf "  with / floor  %.2f\n", w / f }'
