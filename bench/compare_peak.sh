#!/usr/bin/env bash
# wzcompare's peak memory on two large text reports (bench/make_compare_reports.py,
# 200 MB each unless SIZE_MB says otherwise), against the larger report's size.
#   bench/compare_peak.sh [WZCOMPARE] [SIZE_MB]     (after scripts/build.sh)
# Without WZCOMPARE, wzcompare is built from these sources without the
# tests' sanitizers (build/bench-host, Release), as bench/fleet_table.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
wzcompare=${1:-}
size=${2:-200}
work=$root/build/bench/compare_peak

if [ -z "$wzcompare" ]; then
  echo "building wzcompare (Release, no sanitizers) in build/bench-host ..."
  cmake -S . -B build/bench-host -DWZINFO_HOST_ONLY=ON -DWZINFO_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >build/bench-host.log 2>&1
  cmake --build build/bench-host --target wzcompare -j 2 >>build/bench-host.log 2>&1
  wzcompare=$root/build/bench-host/wzcompare
fi

if [ ! -f "$work/$size/new.txt" ]; then
  echo "making two text reports of $size MB in $work/$size ..."
  python3 bench/make_compare_reports.py "$work/$size" "$size"
fi
old=$work/$size/old.txt new=$work/$size/new.txt

set +e
/usr/bin/time -v "$wzcompare" "$old" "$new" >"$work/changes.txt" 2>"$work/time.txt"
status=$?
set -e
[ "$status" -le 1 ] || { cat "$work/time.txt"; exit 1; }
larger=$(stat -c %s "$old" "$new" | sort -n | tail -1)
peak_kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
seconds=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
echo "reports: $(stat -c %s "$old") and $(stat -c %s "$new") bytes; $(grep -c 'file version' "$work/changes.txt") version changes"
awk -v k="$peak_kib" -v l="$larger" -v t="$seconds" \
  'BEGIN { printf "peak %.0f MiB = %.2f times the larger report; %s wall clock\n", k / 1024, k * 1024 / l, t }'
