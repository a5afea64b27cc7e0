#!/usr/bin/env bash
# The wzcompare program's exit codes and outputs, as a script sees them:
# 0 equal, 1 different, 2 trouble (arguments, unreadable file, no report).
#   wzcompare_cli_test.sh WZCOMPARE CASES_DIR
set -uo pipefail
wzcompare=$1 cases=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The two reports of a case file.
sed -n '/^-- old --$/,/^-- new --$/p' "$cases/files.test" | sed '1d;$d' > "$work/old.txt"
sed -n '/^-- new --$/,/^-- changes --$/p' "$cases/files.test" | sed '1d;$d' > "$work/new.txt"
printf 'not a report\n' > "$work/other.txt"

failed=0
# expect CODE PATTERN ARGS...: exit code, and a pattern that the output
# (standard output and error together) must contain. A run that waits
# fails (timeout's 124) rather than hangs the test.
expect() {
  local code=$1 pattern=$2
  shift 2
  local out status
  out=$(timeout 20 "$wzcompare" "$@" 2>&1)
  status=$?
  if [ "$status" -ne "$code" ] || ! grep -qF -- "$pattern" <<<"$out"; then
    echo "FAIL: wzcompare $* gave $status (wanted $code, output with \"$pattern\"):"
    echo "$out"
    failed=1
  fi
}

expect 0 "No change" "$work/old.txt" "$work/old.txt"
expect 1 "file version: 10.0.18362.1350 -> 10.0.19041.1" "$work/old.txt" "$work/new.txt"
expect 1 '"section": "files"' --json "$work/old.txt" "$work/new.txt"
expect 0 '"equal": true' "$work/new.txt" --json "$work/new.txt"
expect 2 "$work/missing.txt cannot be read" "$work/old.txt" "$work/missing.txt"
expect 2 "other.txt: neither a text report" "$work/other.txt" "$work/old.txt"
# A file larger than a report can be (sparse: no disk space) is refused
# unread; a device is never opened. A named pipe given by name is read, as a
# shell's <(...) hands one over (timeout fails the case should it wait).
truncate -s 3G "$work/huge.txt"
mkfifo "$work/fifo"
expect 2 "huge.txt: not a report: more than 512 MiB" "$work/old.txt" "$work/huge.txt"
expect 2 "/dev/zero: a device, not a report file: not opened" /dev/zero "$work/old.txt"
timeout 25 sh -c 'cat "$1" > "$2"' writer "$work/new.txt" "$work/fifo" &
expect 1 "file version: 10.0.18362.1350 -> 10.0.19041.1" "$work/old.txt" "$work/fifo"
wait
expect 2 "unknown option --fast" --fast "$work/old.txt" "$work/new.txt"
expect 2 "usage: wzcompare" "$work/old.txt"
expect 0 "usage: wzcompare" --help

# A text report that does not name its code page (no System details) is
# read in the one --codepage names, else in 1252: its cp1251 bytes then match
# its JSON report's Cyrillic only with --codepage 1251.
printf 'VO Deze v1.0.3.1\r\n\r\nFile info\r\n\r\nC:\\\xcf\xf0\xee\xe2\xe5\xf0\xea\xe0.dll\t1.0.0.0 : 1.0.0.0 : unknown [R]\r\n\r\n' \
  > "$work/cyrillic.txt"
cat > "$work/cyrillic.json" <<'JSON'
{"schema": 1, "tool": {"name": "wzinfo", "version": "1.0.3.1", "program": "wzinfo"}, "created": "2026-12-13T04:08:11+00:00",
 "wow64": false, "system": null, "cpuid": null, "refused": false, "devices": [],
 "files": [{"path": "C:\\Проверка.dll", "found": true, "module": true, "file_version": "1.0.0.0",
            "file_version_string": "1.0.0.0", "module_info_version": null, "build": "R",
            "special_build": false, "special_build_text": null, "part": "files"}]}
JSON
expect 0 "No change" --codepage 1251 "$work/cyrillic.txt" "$work/cyrillic.json"
expect 1 "C:\\Ïðîâåðêà.dll" "$work/cyrillic.txt" "$work/cyrillic.json"
expect 2 "code page 70000 is not known" --codepage 70000 "$work/old.txt" "$work/new.txt"
expect 2 "--codepage needs a code page number" "$work/old.txt" "$work/new.txt" --codepage

# The JSON list of changes is JSON.
"$wzcompare" --json "$work/old.txt" "$work/new.txt" > "$work/changes.json"
python3 -m json.tool "$work/changes.json" >/dev/null || {
  echo "FAIL: --json output is no JSON"
  failed=1
}
exit $failed
