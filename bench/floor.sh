#!/usr/bin/env bash
# The tool against its floor (bench/floor_scan.cpp), a row per tree: the
# benchmark tree (bench/make_tree.sh: 20,000 files, 2,000 modules) and the
# wide tree (bench/make_wide_tree.sh: 200,000 files in 20,000 folders, 500
# modules), both made once under build/bench/.
#   [TOOL=OTHER/wzinfo_x64.bin] bench/floor.sh [RUNS] [TREE...]
#   (after scripts/build.sh; RUNS 7; TREE: bench wide, default both)
# Per tree, RUNS rounds of four runs, interleaved, through one persistent
# wineserver, standard output piped:
#   lines  wzinfo_x64.bin, [folders] TREE=*.dll     floor   floor_scan TREE .dll
#   scan   wzinfo_x64.bin, [folders] TREE=*.none    walk    floor_scan TREE .dll walk
#   checked  floor_scan TREE .dll checked: the floor plus the steps a report
#            line cannot do without (see floor_scan.cpp); lines/checked is
#            what is left of the tool's own cost
# Each run's wall time, its program's own peak memory and its own processor
# time (bench/own_peak.py); the rows show medians and the ratios of the
# medians. The processor time leaves out the wineserver's share and other
# processes' load, so it varies far less than the wall time on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-7}
shift || true
trees=${*:-bench wide}
export WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all
tests/e2e/wine_prefix.sh start plain
trap 'tests/e2e/wine_prefix.sh stop plain' EXIT
tool=${TOOL:-$root/build/dist/wzinfo_x64.bin}  # TOOL: another build's program, for a before/after
floor="$root/build/win64/bin/floor_scan.exe"
[ -f "$tool" ] && [ -f "$floor" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }

windows_path() { echo "Z:${1//\//\\}"; }
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg); $runs runs of each case, interleaved"
printf '%-6s %8s %8s %8s %8s %8s  %12s %11s %14s  %9s %9s %9s %9s\n' tree lines floor checked scan walk \
  "lines/floor" "scan/walk" "lines/checked" "peak-lin" "peak-flo" "peak-scn" "peak-wlk"
for name in $trees; do
  tree="$root/build/bench/$name"
  [ "$name" = bench ] && tree="$root/build/bench/tree"  # the tree of run.sh and versus.sh
  case $name in
    bench) bench/make_tree.sh "$tree" ;;
    wide) bench/make_wide_tree.sh "$tree" ;;
    *) echo "unknown tree $name" >&2; exit 2 ;;
  esac
  win_tree=$(windows_path "$tree")
  work="$root/build/bench/floor-$name"
  rm -rf "$work"
  mkdir -p "$work/checked"
  for case in lines scan; do
    mkdir -p "$work/$case"
    cp "$tool" "$work/$case/"
    mask='*.dll'; [ "$case" = scan ] && mask='*.none'
    printf '[folders]\r\n%s=%s\r\n' "$win_tree" "$mask" > "$work/$case/wzinfo.ini"
  done
  declare -A ms=() kib=() cpu=()
  for _ in $(seq 1 "$runs"); do
    for case in lines floor checked scan walk; do
      case $case in
        lines | scan) out=$(cd "$work/$case" && python3 "$root/bench/own_peak.py" wzinfo_x64.bin \
                        'wine wzinfo_x64.bin </dev/null 2>/dev/null | cat >/dev/null') ;;
        floor) out=$(python3 bench/own_peak.py floor_scan.exe \
                     "wine '$floor' '$win_tree' .dll </dev/null 2>/dev/null | cat >/dev/null") ;;
        checked) out=$(cd "$work/checked" && python3 "$root/bench/own_peak.py" floor_scan.exe \
                       "wine '$floor' '$win_tree' .dll checked </dev/null 2>/dev/null | cat >/dev/null") ;;
        walk) out=$(python3 bench/own_peak.py floor_scan.exe \
                    "wine '$floor' '$win_tree' .dll walk </dev/null 2>/dev/null | cat >/dev/null") ;;
      esac
      read -r wall peak cpu <<<"$out"
      ms[$case]+="$wall "
      kib[$case]+="$peak "
      cpu[$case]+="$cpu "
    done
  done
  for case in lines floor checked scan walk; do
    eval "m_$case=$(median "${ms[$case]}")"
    eval "p_$case=$(median "${kib[$case]}")"
    eval "c_$case=$(median "${cpu[$case]}")"
  done
  # shellcheck disable=SC2154  # set by the eval above
  printf '%-6s %6sms %6sms %6sms %6sms %6sms  %12s %11s %14s  %6.1fMiB %6.1fMiB %6.1fMiB %6.1fMiB\n' "$name" \
    "$m_lines" "$m_floor" "$m_checked" "$m_scan" "$m_walk" "$(ratio "$m_lines" "$m_floor")" \
    "$(ratio "$m_scan" "$m_walk")" "$(ratio "$m_lines" "$m_checked")" \
    "$(ratio "$p_lines" 1024)" "$(ratio "$p_floor" 1024)" "$(ratio "$p_scan" 1024)" "$(ratio "$p_walk" 1024)"
  printf '%-6s %6sms %6sms %6sms %6sms %6sms  %12s %11s %14s  (processor time of the program alone)\n' "cpu" \
    "$c_lines" "$c_floor" "$c_checked" "$c_scan" "$c_walk" "$(ratio "$c_lines" "$c_floor")" \
    "$(ratio "$c_scan" "$c_walk")" "$(ratio "$c_lines" "$c_checked")"
  for case in lines floor checked scan walk; do echo "         $case ms: ${ms[$case]% }"; done
  unset ms kib cpu
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
