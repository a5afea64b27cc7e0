#!/usr/bin/env bash
# Makes (anew) the folder of damaged and odd files that compare_reports.sh
# reports on: both architectures' fixtures, an empty file, text, "MZ" only,
# cut PEs, bad and huge e_lfanew, the signature in the last bytes, a version
# block past its end, a file without an extension, a folder named like a
# module, and held_for_writing.dll, which the caller holds open.
#   bench/make_odd_files.sh FOLDER      (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
odd=${1:?usage: bench/make_odd_files.sh FOLDER}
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
