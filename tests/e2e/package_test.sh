#!/usr/bin/env bash
# The release package as a support engineer gets it: made with CPack,
# unpacked into an empty folder, run there under Wine on its own sample
# configuration. Also checks that the programs import only system DLLs.
#   package_test.sh BUILD_DIR      (WINEPREFIX names the test prefix)
set -euo pipefail
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null)
zip="$scratch/out/wzinfo-1.0.3.1.zip"
[ -f "$zip" ] || fail "no wzinfo-1.0.3.1.zip"
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
listing=$(cd "$scratch/unpacked" && ls -A | sort | tr '\n' ' ')
[ "$listing" = "wzcompare.exe wzinfo.exe wzinfo.ini wzinfo.txt wzinfo_x64.bin wzresult.schema.json " ] || fail "package holds: $listing"
grep -q $'\r$' "$scratch/unpacked/wzinfo.txt" || fail "user guide without CR LF"
cmp -s "$scratch/unpacked/wzresult.schema.json" "$(dirname "$0")/../../docs/wzresult.schema.json" ||
  fail "wzresult.schema.json is not the schema of docs/"
[ "$(grep -c $'[^\r]$' "$scratch/unpacked/wzinfo.txt" || true)" = 0 ] || fail "user guide has LF-only lines"

(cd "$scratch/unpacked" && WINEDEBUG=-all wine wzinfo.exe </dev/null 2>/dev/null | cat >"$scratch/console.txt")
report="$scratch/unpacked/wzresult.txt"
[ -f "$report" ] || fail "no report"
head -c 20 "$report" | grep -q 'VO Deze v1.0.3.1' || fail "no header line"
grep -q $'^Windows info\r$' "$report" || fail "no Windows info section"
grep -q $'^CPUID info\r$' "$report" || fail "no CPUID section"
grep -qiP '^C:\\windows\\system32\\kernel32\.dll *\t\d' "$report" || fail "no kernel32.dll line"
grep -q 'Running in Wow64' "$report" && fail "the 32-bit program did the run itself"
grep -q -- '---waiting for keypress---' "$scratch/console.txt" || fail "no pause on the console"
(cd "$scratch/unpacked" && WINEDEBUG=-all wine wzcompare.exe wzresult.txt wzresult.txt </dev/null >"$scratch/compare.txt" 2>&1) ||
  fail "wzcompare.exe on one report twice: $(cat "$scratch/compare.txt")"

# Statically linked: nothing but system DLLs in the import tables. user32,
# setupapi, advapi32, wintrust, crypt32 and version are loaded when first
# needed, so no run loads them (and what they load in turn) up front.
allowed='^(kernel32|msvcrt|ntdll|cfgmgr32|gdi32)\.dll$'
for program in "$scratch/unpacked/wzinfo.exe" "$scratch/unpacked/wzinfo_x64.bin" "$scratch/unpacked/wzcompare.exe"; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
  [ -n "$dlls" ] || fail "no import table read from $program"
  while read -r dll; do
    echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$allowed" || fail "$(basename "$program") imports $dll"
  done <<<"$dlls"
done
echo "package ok: $(cd "$scratch/unpacked" && ls | tr '\n' ' ')"
