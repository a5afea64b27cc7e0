#!/usr/bin/env bash
# Benchmark of the folder report against the least possible work.
#   bench/run.sh [RUNS]        (after scripts/build.sh; RUNS defaults to 5)
# Builds (once) a tree of 20,000 files in 2,000 folders up to 9 levels deep,
# 2,000 of them copies of real modules, then times, interleaved, RUNS times:
#   scan       wzinfo_x64 on [folders] with a mask that matches nothing
#   dir        the platform's own listing: cmd /c dir /s /b
#   lines      wzinfo_x64 on the same tree, mask matching the 2,000 modules
#   reference  bench's reference_scan: listing + per module one search, one
#              mapping as data, one version-block read, one export lookup
#   probe      the same plus a LoadLibraryExW mapping as data (what the
#              tool's "Not a module" test cost before it read its own view)
#   example    a whole run of examples/wzinfo.ini
#   hashes     lines with hashes=1: the SHA-256 line below each module's line
#   signatures lines with signatures=1: the signature verdict below each line
#   redact     lines with redact=1: every shown text searched for the names
#   sha256sum  the system's sha256sum over the same 2,000 modules (native,
#              outside Wine): the bound for the hashing itself
# and prints medians and ratios. Then counts the platform calls that one
# report line makes, with Wine's relay trace limited to calls from the tool.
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

work="$root/build/bench/run"
rm -rf "$work" && mkdir -p "$work"/{scan,lines,example,hashes,signatures,redact}
for d in scan lines hashes signatures redact; do cp build/dist/wzinfo_x64.bin "$work/$d/"; done
cp build/dist/wzinfo.exe build/dist/wzinfo_x64.bin examples/wzinfo.ini "$work/example/"
printf '[folders]\r\n%s=*.none\r\n' "$win_tree" > "$work/scan/wzinfo.ini"
printf '[folders]\r\n%s=*.dll\r\n' "$win_tree" > "$work/lines/wzinfo.ini"
printf '[general]\r\nhashes=1\r\n[folders]\r\n%s=*.dll\r\n' "$win_tree" > "$work/hashes/wzinfo.ini"
printf '[general]\r\nsignatures=1\r\n[folders]\r\n%s=*.dll\r\n' "$win_tree" > "$work/signatures/wzinfo.ini"
printf '[general]\r\nredact=1\r\n[folders]\r\n%s=*.dll\r\n' "$win_tree" > "$work/redact/wzinfo.ini"
find "$tree" -name '*.dll' -print0 > "$work/modules.list"
cp build/win64/bin/reference_scan.exe "$work/"

now() { date +%s%N; }
time_scan()      { (cd "$work/scan" && wine wzinfo_x64.bin </dev/null 2>/dev/null | cat >/dev/null); }
time_dir()       { (cd "$work" && wine cmd /c dir /s /b "$win_tree" </dev/null 2>/dev/null | cat >/dev/null); }
time_lines()     { (cd "$work/lines" && wine wzinfo_x64.bin </dev/null 2>/dev/null | cat >/dev/null); }
time_reference() { (cd "$work" && wine reference_scan.exe "$win_tree" .dll </dev/null 2>/dev/null | cat >/dev/null); }
time_probe()     { (cd "$work" && wine reference_scan.exe "$win_tree" .dll probe </dev/null 2>/dev/null | cat >/dev/null); }
time_example()   { (cd "$work/example" && wine wzinfo.exe </dev/null 2>/dev/null | cat >/dev/null); }
time_hashes()    { (cd "$work/hashes" && wine wzinfo_x64.bin </dev/null 2>/dev/null | cat >/dev/null); }
time_signatures() { (cd "$work/signatures" && wine wzinfo_x64.bin </dev/null 2>/dev/null | cat >/dev/null); }
time_redact()    { (cd "$work/redact" && wine wzinfo_x64.bin </dev/null 2>/dev/null | cat >/dev/null); }
time_sha256sum() { xargs -0 sha256sum <"$work/modules.list" >/dev/null; }

declare -A samples
for run in $(seq 1 "$runs"); do
  for what in scan dir lines reference probe example hashes signatures redact sha256sum; do
    start=$(now)
    "time_$what"
    samples[$what]+="$(( ($(now) - start) / 1000000 )) "
  done
done

median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
declare -A med
for what in scan dir lines reference probe example hashes signatures redact sha256sum; do med[$what]=$(median "${samples[$what]}"); done
lines=$(grep -c '\.dll' "$work/lines/wzresult.txt" || true)
echo "tree: 20,000 files in 2,000 folders, 2,000 modules; $runs runs each, interleaved; medians in ms"
printf '  %-10s %8s ms   (%s)\n' scan "${med[scan]}" "${samples[scan]% }"
printf '  %-10s %8s ms   (%s)\n' dir "${med[dir]}" "${samples[dir]% }"
printf '  %-10s %8s ms   (%s)\n' lines "${med[lines]}" "${samples[lines]% }"
printf '  %-10s %8s ms   (%s)\n' reference "${med[reference]}" "${samples[reference]% }"
printf '  %-10s %8s ms   (%s)\n' probe "${med[probe]}" "${samples[probe]% }"
printf '  %-10s %8s ms   (%s)\n' example "${med[example]}" "${samples[example]% }"
for what in hashes signatures redact sha256sum; do printf '  %-10s %8s ms   (%s)\n' "$what" "${med[$what]}" "${samples[$what]% }"; done
awk -v s="${med[scan]}" -v d="${med[dir]}" -v l="${med[lines]}" -v r="${med[reference]}" -v p="${med[probe]}" -v n="$lines" 'BEGIN {
  printf "  scan / dir             %.2f  (target 0.5)\n", s / d
  printf "  lines / reference      %.2f  (target 0.6)\n", l / r
  printf "  lines / probe          %.2f  (reference that also maps each module with LoadLibraryExW)\n", l / p
  printf "  report lines           %d\n", n
  if (n > 0) printf "  time per line          %.3f ms ((lines - scan) / lines)\n", (l - s) / n
}'
hashed=$(grep -c '^    sha256    : [0-9a-f]\{64\}' "$work/hashes/wzresult.txt" || true)
verdicts=$(grep -c '^    signature : ' "$work/signatures/wzresult.txt" || true)
awk -v l="${med[lines]}" -v h="${med[hashes]}" -v g="${med[signatures]}" -v x="${med[redact]}" -v b="${med[sha256sum]}" -v n="$hashed" -v v="$verdicts" 'BEGIN {
  printf "  hashes / lines         %.2f  (%d hash lines)\n", h / l, n
  printf "  signatures / lines     %.2f  (%d signature lines)\n", g / l, v
  printf "  redact / lines         %.2f  (target 1.05)\n", x / l
  printf "  hashing / sha256sum    %.2f  ((hashes - lines) / sha256sum over the same files)\n", (h - l) / b
  if (v > 0) printf "  signature check        %.3f ms a file ((signatures - lines) / lines)\n", (g - l) / v
}'
echo "verdicts on the tree (signatures=1):"
sed -n 's/^    signature : //p' "$work/signatures/wzresult.txt" | sort | uniq -c | sort -rn | sed 's/^/  /'

# Platform calls of one report line: relay trace of calls made by the tool
# itself, on a folder with one module, minus the same run on an empty folder.
count_calls() {
  local folder=$1
  (cd "$folder" && WINEDEBUG=+relay wine wzinfo_x64.bin </dev/null 2>&1 >/dev/null | cat) |
    grep -E ':Call (KERNEL32|version|SETUPAPI|USER32)\.' | grep -v QueryPerformanceCounter |
    sed -E 's/.*:Call ([A-Za-z0-9_]+\.[A-Za-z0-9_]+).*/\1/' | sort | uniq -c | sort -rn
}
mkdir -p "$work/relay-one/tree" "$work/relay-none/tree"
cp build/win64/fixtures/fx_record_and_version.dll "$work/relay-one/tree/m.dll"
for f in relay-one relay-none; do
  cp build/dist/wzinfo_x64.bin "$work/$f/"
  printf '[folders]\r\nZ:%s=*.dll\r\n' "$(echo "$work/$f/tree" | tr / '\\')" > "$work/$f/wzinfo.ini"
done
wine reg add 'HKCU\Software\Wine\Debug' /v RelayFromInclude /d wzinfo_x64 /f >/dev/null 2>&1
count_calls "$work/relay-one" > "$work/calls-one.txt"
count_calls "$work/relay-none" > "$work/calls-none.txt"
wine reg delete 'HKCU\Software\Wine\Debug' /v RelayFromInclude /f >/dev/null 2>&1
echo "platform calls made by the tool for one report line (one module; relay trace, calls from wzinfo_x64 only):"
join -1 2 -2 2 -a 1 -e 0 -o 0,1.1,2.1 <(awk '{print $1, $2}' "$work/calls-one.txt" | sort -k2) \
     <(awk '{print $1, $2}' "$work/calls-none.txt" | sort -k2) |
  awk '{d = $2 - $3; if (d > 0) {printf "  %4d  %s\n", d, $1; total += d}} END {printf "  %4d  in all\n", total}'
