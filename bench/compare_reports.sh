#!/usr/bin/env bash
# Proves that a change to the file report kept its meaning: runs the previous
# and the current programs on the same folders and compares the reports byte
# for byte (the "Created" minute masked).
#   bench/compare_reports.sh OLD          (after scripts/build.sh)
# OLD is a folder holding the previous wzinfo.exe and wzinfo_x64.bin, or a
# git revision, which is then built in build/compare/old.
# Folders: the benchmark's tree (mask *), Wine's system32 and syswow64
# (mask *) in the default, Russian and Japanese prefixes, and a folder of
# damaged and odd files (made here), each with both programs run alone. A
# path of 260 characters or more is reported separately: there the previous
# programs could not read modules at all.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
old=${1:?usage: bench/compare_reports.sh OLD_DIST_FOLDER_OR_REVISION}
new="$root/build/dist"
work="$root/build/compare"
mkdir -p "$work"

if [ ! -d "$old" ]; then
  rev=$old
  rm -rf "$work/old"
  git worktree remove --force "$work/old-src" 2>/dev/null || true
  git worktree add --detach "$work/old-src" "$rev" >/dev/null
  echo "building $rev in $work/old ..."
  cmake -S "$work/old-src" -B "$work/old" -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$work/old" -j "$(nproc)" --target dist >"$work/old-build.log" 2>&1
  git worktree remove --force "$work/old-src"
  old="$work/old/dist"
fi

export WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all
tests/e2e/wine_prefix.sh start
trap 'kill "${holder_pid:-0}" 2>/dev/null || true; tests/e2e/wine_prefix.sh stop' EXIT

# --- the folder of damaged and odd files
odd="$work/odd"
rm -rf "$odd" && mkdir -p "$odd"
fx32=build/win32/fixtures fx64=build/win64/fixtures
cp "$fx32"/*.dll "$odd/" 2>/dev/null
for f in "$fx64"/*.dll; do cp "$f" "$odd/x64_$(basename "$f")"; done
: > "$odd/empty.dll"
printf 'just text\r\n' > "$odd/text.dll"
printf 'MZ' > "$odd/mz_only.dll"
{ printf 'MZ'; head -c 62 /dev/zero; } > "$odd/mz_header_only.dll"
put() { printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }  # file offset bytes
base="$fx32/fx_version_xp.dll"
size=$(stat -c %s "$base")
head -c 300 "$base" > "$odd/cut_300.dll"
head -c $((size / 2)) "$base" > "$odd/cut_half.dll"
cp "$base" "$odd/lfanew_negative.dll"; put "$odd/lfanew_negative.dll" 60 '\xf0\xff\xff\xff'
cp "$base" "$odd/lfanew_huge.dll"; put "$odd/lfanew_huge.dll" 60 '\x00\x00\x00\x7f'
cp "$base" "$odd/lfanew_past_end.dll"; put "$odd/lfanew_past_end.dll" 60 '\x00\x00\x10\x00'
# The signature in the file's last four bytes: a header cut right after it.
cp "$base" "$odd/signature_at_end.dll"
printf 'PE\0\0' >> "$odd/signature_at_end.dll"
end=$(( $(stat -c %s "$odd/signature_at_end.dll") - 4 ))
put "$odd/signature_at_end.dll" 60 "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((end & 255)) $((end >> 8 & 255)) $((end >> 16 & 255)) $((end >> 24 & 255)))"
# The version block's own length past the end of its resource.
cp "$base" "$odd/version_past_end.dll"
at=$(grep -obUaP 'V\x00S\x00_\x00V\x00E\x00R\x00S\x00I\x00O\x00N' "$odd/version_past_end.dll" | head -1 | cut -d: -f1)
put "$odd/version_past_end.dll" $((at - 6)) '\xff\x7f'
cp "$base" "$odd/noextension"
cp "$fx64/fx_record_and_version.dll" "$odd/held_for_writing.dll"
mkdir -p "$odd/folder.dll"

# --- the long path: a module below a path of more than 260 characters
long="$work/long"
rm -rf "$long"
deep="$long"
while [ ${#deep} -lt 300 ]; do deep="$deep/abcdefghijklmnopqrstuvwxyz"; done
mkdir -p "$deep"
cp "$fx32/fx_version_xp.dll" "$deep/"

win() { echo "Z:${1//\//\\}"; }

# Runs one program of one build alone on one folder and mask (or, with the
# mask "-", on the one file named); prints the report with the minute masked.
report() {  # dist program prefix_env folder mask
  local dist=$1 program=$2 env=$3 folder=$4 mask=$5 run
  run=$(mktemp -d "$work/run.XXXXXX")
  cp "$dist/$program" "$run/"
  if [ "$mask" = - ]; then
    printf '[files]\r\n%s\r\n' "$folder" > "$run/wzinfo.ini"
  else
    printf '[folders]\r\n%s=%s\r\n' "$folder" "$mask" > "$run/wzinfo.ini"
  fi
  (cd "$run" && env $env wine "$program" </dev/null >/dev/null 2>&1) || true
  sed -E 's/^Created  : [0-9-]+ [0-9:]+/Created  : <time>/' "$run/wzresult.txt"
  rm -rf "$run"
}

same=0 different=0
compare() {  # label prefix_env folder mask
  local label=$1 env=$2 folder=$3 mask=$4
  for program in wzinfo_x64.bin wzinfo.exe; do
    report "$old" "$program" "$env" "$folder" "$mask" > "$work/old.txt"
    report "$new" "$program" "$env" "$folder" "$mask" > "$work/new.txt"
    local lines
    lines=$(grep -c . "$work/new.txt" || true)
    if cmp -s "$work/old.txt" "$work/new.txt"; then
      printf '  same       %-44s %-15s %6d lines\n' "$label" "$program" "$lines"
      same=$((same + 1))
    else
      printf '  DIFFERENT  %-44s %-15s %6d lines\n' "$label" "$program" "$lines"
      # Only the head of a difference is shown; diff then stops on a closed
      # pipe, which must not end the script.
      { diff "$work/old.txt" "$work/new.txt" || true; } | head -n 20 | sed 's/^/      /'
      different=$((different + 1))
    fi
  done
}

prefix_env() {  # name -> VAR=value ...
  awk -v n="$1" -v main="$WINEPREFIX" '$1 == n {
    printf "WINEPREFIX=%s%s", main, ($2 == "." ? "" : $2)
    if ($3 != "-") printf " LANG=%s LC_ALL=%s", $3, $3
  }' tests/e2e/wine_prefixes.txt
}

WINEPREFIX="$root/build/wineprefix" bench/make_tree.sh "$root/build/bench/tree"

# A Windows program holds one file open for writing, as an editor or an
# installer might, while the reports are made.
cp "$fx64/tools/hold_file.exe" "$work/"
mkfifo "$work/hold.in" 2>/dev/null || true
(cd "$odd" && wine "$work/hold_file.exe" held_for_writing.dll write <"$work/hold.in" >/dev/null 2>&1) &
holder_pid=$!
exec 7>"$work/hold.in"
sleep 2

echo "old: $old"
echo "new: $new"
compare "damaged and odd files" "$(prefix_env plain)" "$(win "$odd")" '*'
compare "benchmark tree" "$(prefix_env plain)" "$(win "$root/build/bench/tree")" '*'
for p in plain ru ja; do
  compare "system32 ($p)" "$(prefix_env "$p")" 'C:\windows\system32' '*'
  compare "syswow64 ($p)" "$(prefix_env "$p")" 'C:\windows\syswow64' '*'
done
exec 7>&-
wait "$holder_pid" 2>/dev/null || true

echo "a module at a path of ${#deep} characters, named in [files] (the previous programs read no module there):"
for dist in "$old" "$new"; do
  for program in wzinfo_x64.bin wzinfo.exe; do
    printf '  %-28s %-15s ' "${dist#"$root"/}" "$program"
    report "$dist" "$program" "$(prefix_env plain)" "$(win "$deep")\\fx_version_xp.dll" - |
      grep -a 'fx_version_xp' | sed 's/.*\t//' || echo "(no line)"
  done
done
echo "$same same, $different different"
[ "$different" -eq 0 ]
