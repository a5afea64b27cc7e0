#!/usr/bin/env bash
# What wzcompare --table and --baseline take as a report: every whole text
# report whatever its run asked for, no report cut short, no named pipe,
# socket or device (never opened: each run is under timeout, so a read that
# waits fails the test), and the baseline's own file among the reports
# skipped and counted, however it is named.
#   wzcompare_inputs_test.sh WZCOMPARE
set -uo pipefail
wzcompare=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
# run ARGS...: $out, $err and $status of one run; 124 when it had to be stopped.
run() {
  out=$(timeout 20 "$wzcompare" "$@" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
}
has() { grep -qF -- "$2" <<<"$1" || fail "no \"$2\" in: $1"; }
lacks() { ! grep -qF -- "$2" <<<"$1" || fail "\"$2\" unwanted in: $1"; }

# --- text reports of runs that asked for one part alone, whole and cut, in
# both line ends (the tool writes CR LF; a copied report may have lost it)
header=$'VO Deze v1.0.3.1\n\nCreated  : 2026-12-13 04:08\n\n'
devices=$'Device info\n\ndevice no.1:\n\n    USB VID_0627 PID_0001\n    USB Input Device\n\n\n\n'
folders=$'Folder info\n\nZ:\\app\\fx_plain.dll                \tunknown : unknown : unknown [R]\n\n'
details=$'System details\n\nProduct  : Windows 10 Pro\nEdition  : Professional\n\n'
refused=$'File info\n\nVO Deze is executed from invalid path\n\n'
# name|text|reason ("" for a whole report)
cases=(
  "devices_only|$header$devices|"
  "folders_only|$header$folders|"
  "details_only|$header$details|"
  "refused|$header$refused|"
  "no_configuration|$header|"
  "devices_cut|$header${devices%%    USB Input*}|text report cut short: it ends inside a section"
  "folders_cut|$header${folders%$'\n'}|text report cut short: it ends inside a section"
  "details_cut|$header${details%%Product*}|text report cut short: it ends under a heading"
  "header_cut|${header%%Created*}|text report cut short: it ends before its creation time"
)
mkdir "$work/whole" "$work/cut"
for ending in lf crlf; do
  for c in "${cases[@]}"; do
    name=${c%%|*} text=${c#*|} reason=${c##*|}
    text=${text%|*}
    file="$work/$([ -z "$reason" ] && echo whole || echo cut)/${name}_$ending.txt"
    if [ "$ending" = crlf ]; then printf '%s' "$text" | sed 's/$/\r/' > "$file"; else printf '%s' "$text" > "$file"; fi
  done
done

run --table "$work/whole"
[ "$status" -eq 0 ] || fail "--table of whole reports gave $status: $err"
[ -z "$err" ] || fail "--table of whole reports named: $err"
for ending in lf crlf; do
  has "$out" "$work/whole/devices_only_$ending.txt,devices,,,,,,,,,,,,,,,,,USB VID_0627 PID_0001,USB Input Device,"
  has "$out" "$work/whole/folders_only_$ending.txt,folders,,Z:\\app\\fx_plain.dll,module,"
done
run --baseline "$work/whole/no_configuration_lf.txt" "$work/whole"
[ "$status" -eq 1 ] || fail "--baseline over whole reports gave $status: $err"
[ -z "$err" ] || fail "--baseline over whole reports named: $err"
has "$out" "== $work/whole/details_only_crlf.txt =="
lacks "$out" "not read"

run --table "$work/cut"
[ "$status" -eq 2 ] || fail "--table of cut reports gave $status"
[ -z "$(tr -d '\r' <<<"$out" | sed 1d)" ] || fail "rows of a cut report: $out"
for c in "${cases[@]}"; do
  reason=${c##*|}
  [ -n "$reason" ] || continue
  for ending in lf crlf; do has "$err" "$work/cut/${c%%|*}_$ending.txt: $reason"; done
done
run --baseline "$work/cut/devices_cut_lf.txt" "$work/whole"
[ "$status" -eq 2 ] || fail "--baseline with a cut baseline gave $status"

# --- a named pipe, a socket and a device among the reports: named, skipped
mkdir "$work/odd"
cp "$work/whole/devices_only_crlf.txt" "$work/odd/a.txt"
mkfifo "$work/odd/b_fifo"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/odd/c_socket"
printf '%s\n' /dev/zero "$work/odd" > "$work/list.txt"
run --table @"$work/list.txt"
[ "$status" -eq 2 ] || fail "--table over a FIFO, a socket and a device gave $status: $err"
has "$err" "$work/odd/b_fifo: a named pipe (FIFO), not a report file: not opened"
has "$err" "$work/odd/c_socket: a socket, not a report file: not opened"
has "$err" "/dev/zero: a device, not a report file: not opened"
has "$out" "$work/odd/a.txt,devices,"
run --baseline "$work/whole/devices_only_lf.txt" "$work/odd"
[ "$status" -eq 2 ] || fail "--baseline over a FIFO gave $status"
has "$err" "b_fifo: a named pipe (FIFO)"
has "$out" "1 equal, 0 different, 2 not read."
run --baseline "$work/odd/b_fifo" "$work/odd/a.txt"
[ "$status" -eq 2 ] && has "$err" "b_fifo: a named pipe (FIFO)" || fail "a FIFO as the baseline gave $status"

# --- the baseline among the reports: the same file, however it is named,
# is skipped and counted; a copy of it is compared (and equal)
mkdir "$work/fleet"
cp "$work/whole/folders_only_lf.txt" "$work/fleet/good.txt"
cp "$work/fleet/good.txt" "$work/fleet/copy.txt"
cp "$work/whole/devices_only_lf.txt" "$work/fleet/other.txt"
ln -s "$work/fleet/good.txt" "$work/good_link.txt"
run --baseline "$work/fleet/good.txt" "$work/fleet" "$work/fleet/../fleet/good.txt" "$work/good_link.txt"
[ "$status" -eq 1 ] || fail "--baseline among the reports gave $status: $err"
[ -z "$err" ] || fail "--baseline among the reports named: $err"
lacks "$out" "== $work/fleet/good.txt =="
has "$out" "== $work/fleet/other.txt =="
has "$out" "Against $work/fleet/good.txt: 1 equal, 1 different, 3 skipped (the baseline's own file)."
run --baseline "$work/fleet/good.txt" --json "$work/fleet"
python3 - "$out" <<'PY' || fail "--baseline --json among the reports: $out"
import json, sys
doc = json.loads(sys.argv[1])
assert (doc["equal_count"], doc["different_count"], doc["skipped_count"]) == (1, 1, 1), doc
assert doc["not_read"] == [], doc
PY
run --baseline "$work/fleet/copy.txt" "$work/whole/folders_only_lf.txt"
[ "$out" = "Against $work/fleet/copy.txt: 1 equal, 0 different." ] || fail "no baseline among the reports: $out"
exit $failed
