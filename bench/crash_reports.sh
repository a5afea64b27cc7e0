#!/usr/bin/env bash
# The crash reader's cost: COUNT reports (10,000) made once under
# build/bench/crash_reports/ (a program data folder's WER archive and queue,
# every report a hundred loaded modules long, about 20 KiB, one in a hundred
# damaged), read by bench/crash_reports_bench.cpp in the 64-bit build under
# Wine, RUNS times (3) each: "without" (the program reading nothing),
# "list" (the report folders listed, no file opened) and "with" (every
# Report.wer read, the newest 50 kept). Prints the medians of the wall time
# and of the program's own peak memory (bench/own_peak.py), and the
# differences of "with" from "without".
# MODULES (100) sets each report's loaded modules: 5000 makes reports of
# nearly 1 MiB, the most the reader keeps of each (the worst case of memory).
# Then wzinfo itself over the same tree, RUNS times each: wzinfo_x64.bin
# with crashes=1 (and json=1 with it, the loaded modules of every kept
# report in wzresult.json) against the same configuration without it, in
# a prefix of its own (build/bench/crash_prefix, made on first use) whose
# program data folder's WER folder is the tree: the program finds the
# stores through the known-folder API, as on a customer's machine.
#   bench/crash_reports.sh [RUNS] [COUNT] [MODULES]    (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-3}
count=${2:-10000}
modules=${3:-100}
export WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all
program="$root/build/win64/bin/crash_reports_bench.exe"
[ -f "$program" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
tree="$root/build/bench/crash_reports-$count"
[ "$modules" = 100 ] || tree="$tree-$modules"
if [ ! -f "$tree/made" ]; then
  rm -rf "$tree"
  python3 - "$tree" "$count" "$modules" <<'PY'
import os, sys
tree, count, modules = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
base = 133475328000000000
for i in range(count):
    store = "ReportArchive" if i % 3 else "ReportQueue"
    program = f"program{i % 97}.exe"
    folder = os.path.join(tree, "Microsoft", "Windows", "WER", store, f"AppCrash_{program}_{i:05d}")
    os.makedirs(folder)
    # Times spread over a year, in no order.
    ticks = base + (i * 7919 % count) * 31_557_600 * 10_000_000 // count
    lines = [("Version", "1"), ("EventType", "APPCRASH"), ("EventTime", str(ticks)), ("ReportType", "2"),
             ("Consent", "1"), ("ReportIdentifier", f"{i:08x}-2b4a-4e8f-9a61-0c2d7b9e4f10")]
    sig = [("Application Name", program), ("Application Version", "2.4.1.0"), ("Application Timestamp", "6578a1b2"),
           ("Fault Module Name", "render.dll"), ("Fault Module Version", "10.0.19041.3636"),
           ("Fault Module Timestamp", "9c1d2e3f"), ("Exception Code", "c0000005"), ("Exception Offset", f"{i:016x}")]
    for n, (name, value) in enumerate(sig):
        lines += [(f"Sig[{n}].Name", name), (f"Sig[{n}].Value", value)]
    lines += [(f"LoadedModule[{n}]", f"C:\\Windows\\System32\\library_number_{n:03d}_of_the_system.dll")
              for n in range(modules)]
    lines += [("FriendlyEventName", "Stopped working"), ("AppName", "Sample Tool"),
              ("AppPath", f"C:\\Program Files\\Sample\\{program}")]
    text = "".join(f"{k}={v}\r\n" for k, v in lines)
    data = b"\xff\xfe" + text.encode("utf-16-le")
    if i % 100 == 99:
        data = data[: len(data) // 2 | 1]  # cut short: half a character at the end
    with open(os.path.join(folder, "Report.wer"), "wb") as f:
        f.write(data)
PY
  touch "$tree/made"
fi
tests/e2e/wine_prefix.sh start plain
trap 'tests/e2e/wine_prefix.sh stop plain' EXIT
folder="Z:${tree//\//\\}"
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg); $count reports of $modules modules, $(du -sh "$tree" | cut -f1) on disk"
declare -A ms=() kib=()
for _ in $(seq 1 "$runs"); do
  for mode in without list with; do
    out=$(python3 bench/own_peak.py crash_reports_bench.exe "wine '$program' '$folder' $mode </dev/null 2>/dev/null >'$tree.out'")
    read -r wall peak _ <<<"$out"
    ms[$mode]+="$wall "
    kib[$mode]+="$peak "
  done
done
echo "the last run read: $(cat "$tree.out")"
for mode in without list with; do
  printf '%-8s wall %6s ms  peak %8s KiB   (runs: %s)\n' "$mode" "$(median "${ms[$mode]}")" "$(median "${kib[$mode]}")" "${ms[$mode]% }"
done
echo "with - without: $(( $(median "${ms[with]}" | cut -d. -f1) - $(median "${ms[without]}" | cut -d. -f1) )) ms," \
  "$(( ($(median "${kib[with]}" | cut -d. -f1) - $(median "${kib[without]}" | cut -d. -f1)) )) KiB of peak memory"

bench_prefix="$root/build/bench/crash_prefix"
if [ ! -f "$bench_prefix/system.reg" ]; then
  mkdir -p "$(dirname "$bench_prefix")"
  WINEPREFIX="$bench_prefix" WINEARCH=win64 wineboot -i </dev/null >/dev/null 2>&1
fi
wer="$bench_prefix/drive_c/ProgramData/Microsoft/Windows/WER"
mkdir -p "$(dirname "$wer")"
rm -rf "$wer"
ln -s "$tree/Microsoft/Windows/WER" "$wer"
WINEPREFIX="$bench_prefix" wineserver -p </dev/null >/dev/null 2>&1 || true
work=$(mktemp -d)
trap 'rm -rf "$work"; WINEPREFIX="$bench_prefix" wineserver -k 2>/dev/null || true; tests/e2e/wine_prefix.sh stop plain' EXIT
cp "$root/build/dist/wzinfo_x64.bin" "$work/"
declare -A wz_ms=() wz_kib=()
for _ in $(seq 1 "$runs"); do
  for mode in off on; do
    printf '[general]\r\npause=0\r\njson=1\r\ncrashes=%s\r\n' "$([ $mode = on ] && echo 1 || echo 0)" >"$work/wzinfo.ini"
    out=$(python3 bench/own_peak.py wzinfo_x64.bin "cd '$work' && WINEPREFIX='$bench_prefix' wine wzinfo_x64.bin </dev/null >/dev/null 2>&1")
    read -r wall peak _ <<<"$out"
    wz_ms[$mode]+="$wall "
    wz_kib[$mode]+="$peak "
  done
done
echo "wzinfo_x64.bin with crashes=1: $(grep -c '^Crash at ' "$work/wzresult.txt") crashes listed," \
  "$(grep -c '^Damaged report ' "$work/wzresult.txt") damaged, $(grep -a ' more crash reports' "$work/wzresult.txt" | tr -d '\r')"
for mode in off on; do
  printf 'crashes=%-3s wall %6s ms  peak %8s KiB   (runs: %s)\n' "$([ $mode = on ] && echo 1 || echo 0)" \
    "$(median "${wz_ms[$mode]}")" "$(median "${wz_kib[$mode]}")" "${wz_ms[$mode]% }"
done
echo "crashes=1 - crashes=0: $(( $(median "${wz_ms[on]}" | cut -d. -f1) - $(median "${wz_ms[off]}" | cut -d. -f1) )) ms," \
  "$(( ($(median "${wz_kib[on]}" | cut -d. -f1) - $(median "${wz_kib[off]}" | cut -d. -f1)) )) KiB of peak memory"
