#!/usr/bin/env bash
# wzcompare --table over a fleet: 1,000 JSON reports of 2,000 file lines
# each (one real run's report, its folder hits copied under other names, and
# versions varied per machine: tests/fleet/make_fleet.py), against
#   jq         jq -c '.files[]' over the same files (Debian's jq): the least a
#              program that reads every report's file lines does
# Times, interleaved, RUNS times (default 3): --table (CSV), --table
# --spreadsheet (the CSV with formula cells neutralised), --table --json
# and jq, and prints the medians with --table's own peak memory
# (/usr/bin/time -v, maximum resident set size), which stays that of one
# report however many are read.
#   bench/fleet_table.sh [RUNS]        (after scripts/build.sh)
# The programs are native builds: wzcompare from the same sources without
# the tests' sanitizers (build/bench-host, Release), so that both sides are
# what a support team runs on its own Linux or Windows machine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-3}
work=$root/build/bench/fleet

echo "building wzcompare (Release, no sanitizers) in build/bench-host ..."
cmake -S . -B build/bench-host -DWZINFO_HOST_ONLY=ON -DWZINFO_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >build/bench-host.log 2>&1
cmake --build build/bench-host --target wzcompare -j "$(nproc)" >>build/bench-host.log 2>&1
wzcompare=$root/build/bench-host/wzcompare

if [ ! -f "$work/reports/pc1000.json" ]; then
  echo "making 1,000 reports of 2,000 file lines in $work/reports ..."
  rm -rf "$work" && mkdir -p "$work"
  export WINEPREFIX=$root/build/wineprefix LANG=C.UTF-8 LC_ALL=C.UTF-8
  tests/e2e/wine_prefix.sh start plain >/dev/null
  tests/fleet/real_runs.sh build "$work/real"
  tests/e2e/wine_prefix.sh stop plain >/dev/null
  python3 tests/fleet/make_fleet.py "$work/real/run1.json" "$work/reports" 999 --files 2000
fi
reports=("$work"/reports/*.json)
echo "${#reports[@]} reports, $(du -sm "$work/reports" | cut -f1) MB, $(grep -c '"path"' "${reports[0]}") file lines in the first"

# One timed run: "<seconds> <peak KiB>".
timed() { /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null; cat "$work/time"; }
: > "$work/times"
for ((i = 1; i <= runs; i++)); do
  echo "table $(cd "$work" && timed "$wzcompare" --table reports)" >> "$work/times"
  echo "table_sheet $(cd "$work" && timed "$wzcompare" --table --spreadsheet reports)" >> "$work/times"
  echo "table_json $(cd "$work" && timed "$wzcompare" --table --json reports)" >> "$work/times"
  echo "jq $(cd "$work" && timed jq -c '.files[]' reports/*.json)" >> "$work/times"
done
(cd "$work" && "$wzcompare" --table reports | wc -l | awk '{print "rows of --table (with its header):", $1}')
python3 - "$work/times" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    name, seconds, kib = line.split()
    runs.setdefault(name, []).append((float(seconds), int(kib)))
median = {name: statistics.median(s for s, _ in r) for name, r in runs.items()}
for name, r in runs.items():
    print("%-11s median %6.2f s   peak %7.1f MiB   (runs: %s)" % (
        name, median[name], max(k for _, k in r) / 1024, ", ".join("%.2f" % s for s, _ in r)))
print("--table / jq: %.2f    --table --json / jq: %.2f" % (median["table"] / median["jq"], median["table_json"] / median["jq"]))
print("--table --spreadsheet / --table: %.2f" % (median["table_sheet"] / median["table"]))
PY
