#!/usr/bin/env bash
# Proves that a change kept every output byte for byte: runs the previous
# and the current programs on the same inputs and compares what they leave.
#   bench/compare_reports.sh OLD          (after scripts/build.sh)
# OLD is a folder holding the previous wzinfo.exe and wzinfo_x64.bin (and,
# if it has them, wzcompare and wzcompare.exe), or a git revision, which is
# then built in build/compare/old.
# Each run leaves three outputs, each compared: wzresult.txt, wzresult.json
# and the console (standard output, the exit code, any standard error);
# only what moves between two runs of one program is masked
# (compare_outputs.sh), and the runs are pinned to one processor.
# - [folders] alone: the benchmark's tree (mask *), Wine's system32 and
#   syswow64 (mask *) in the default, Russian and Japanese prefixes, and a
#   folder of damaged and odd files (made here);
# - every section and switch on the tree and the odd files, and the same
#   again with redact=1, ignorecase=1 and pause=0 (compare_wzinfo_runs.sh);
# each with both programs run alone. Then wzcompare, old against new, on
# its test cases and on the reports made here (compare_wzcompare.sh). A
# path of 260 characters or more is reported separately: there the previous
# programs could not read modules at all.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
old=${1:?usage: bench/compare_reports.sh OLD_DIST_FOLDER_OR_REVISION}
new="$root/build/dist"
work="$root/build/compare"
odd="$work/odd"
tree="$root/build/bench/tree"
full="every section" redacted="every section, redacted"
mkdir -p "$work"
# The table below reads every report under runs/new: none of an older run.
rm -rf "$work/runs"
started=$SECONDS

source bench/compare_build_old.sh
source bench/compare_outputs.sh
source bench/compare_wzinfo_runs.sh
source bench/compare_wzcompare.sh

export WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all
tests/e2e/wine_prefix.sh start plain ru ja
trap 'kill "${holder_pid:-0}" 2>/dev/null || true; tests/e2e/wine_prefix.sh stop plain ru ja' EXIT

bench/make_odd_files.sh "$odd"

# --- the long path: a module below a path of more than 260 characters
long="$work/long"
rm -rf "$long"
deep="$long"
while [ ${#deep} -lt 300 ]; do deep="$deep/abcdefghijklmnopqrstuvwxyz"; done
mkdir -p "$deep"
cp build/win32/fixtures/fx_version_xp.dll "$deep/"

prefix_env() {  # name -> VAR=value ...
  awk -v n="$1" -v main="$WINEPREFIX" '$1 == n {
    printf "WINEPREFIX=%s%s", main, ($2 == "." ? "" : $2)
    if ($3 != "-") printf " LANG=%s LC_ALL=%s", $3, $3
  }' tests/e2e/wine_prefixes.txt
}

WINEPREFIX="$root/build/wineprefix" bench/make_tree.sh "$tree"

# A Windows program holds one file open for writing, as an editor or an
# installer might, while the reports are made.
cp build/win64/fixtures/tools/hold_file.exe "$work/"
mkfifo "$work/hold.in" 2>/dev/null || true
(cd "$odd" && wine "$work/hold_file.exe" held_for_writing.dll write <"$work/hold.in" >/dev/null 2>&1) &
holder_pid=$!
exec 7>"$work/hold.in"
sleep 2

echo "old: $old"
echo "new: $new"
plain=$(prefix_env plain)
compare_runs "damaged and odd files" "$plain" "$(folders_config "$(win "$odd")" '*')"
compare_runs "benchmark tree" "$plain" "$(folders_config "$(win "$tree")" '*')"
for p in plain ru ja; do
  compare_runs "system32 ($p)" "$(prefix_env "$p")" "$(folders_config 'C:\windows\system32' '*')"
  compare_runs "syswow64 ($p)" "$(prefix_env "$p")" "$(folders_config 'C:\windows\syswow64' '*')"
done
# The device-tree fixture in the first run; Wine's own answers (no
# relations, no states) in the second.
compare_runs "$full" "$plain" "$(full_config '')" "$device_tree"
compare_runs "$redacted" "$plain" "$(full_config $'redact=1\nignorecase=1\npause=0\n')"
exec 7>&-
wait "$holder_pid" 2>/dev/null || true

compare_wzcompare

echo "a module at a path of ${#deep} characters, named in [files] (the previous programs read no module there):"
for dist in "$old" "$new"; do
  for program in wzinfo_x64.bin wzinfo.exe; do
    printf '  %-28s %-15s ' "${dist#"$root"/}" "$program"
    run_wzinfo "$dist" "$program" "$plain" "$(printf '[files]\r\n%s\r\n' "$(win "$deep")\\fx_version_xp.dll")" "$work/runs/long"
    grep -a 'fx_version_xp' "$work/runs/long/wzresult.txt" | sed 's/.*\t//' || echo "(no line)"
  done
done
echo "$same same, $different different, $trouble trouble ($((SECONDS - started)) s)"
[ "$different" -eq 0 ] && [ "$trouble" -eq 0 ]
