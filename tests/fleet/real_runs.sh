#!/usr/bin/env bash
# Reports of real runs for the fleet test: both programs under Wine, on the
# fixture modules and on Wine's devices with some of them in trouble (the
# device-tree fixture), with a module replaced by an older one between runs.
#   real_runs.sh BUILD_DIR OUT_DIR    (WINEPREFIX: a prepared prefix)
# OUT_DIR gets run1, run2 (net.dll older) and run3 (the 32-bit program on
# run2's files), each as .txt and .json.
set -euo pipefail
build=$1 out=$2
: "${WINEPREFIX:?WINEPREFIX must name a prepared prefix}"
export WINEDEBUG=-all
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fx64=$build/win64/fixtures fx32=$build/win32/fixtures

# Wine's devices, some in trouble: a driver not installed, one disabled,
# one that cannot start (the tree's table, as the device-tree tests use it).
ids=(PCI 'PCI\VEN_0000' MON 'DISPLAY\DEFAULT_MONITOR' BUS 'ROOT\WINE\WINEBUS' USB 'ROOT\WINE\WINEUSB'
     WB1 'WINEBUS\VID_845E&PID_0001' WB2 'WINEBUS\VID_845E&PID_0002' HID1 'HID\VID_845E&PID_0001'
     HID2 'HID\VID_845E&PID_0002')
tree='<PCI>>#1;<MON>><PCI>;<BUS>><PCI>;<USB>><PCI>;<WB1>><BUS>;<WB2>><BUS>;<HID1>><WB1>;<HID2>><WB2>'
tree+=';state:<PCI>=0x400,28;state:<WB1>=0x400,22;state:<USB>=0x400,10;state:<MON>=0xa,0'
for ((i = 0; i < ${#ids[@]}; i += 2)); do tree=${tree//<${ids[i]}>/${ids[i+1]}}; done
export WINEDLLOVERRIDES=cfgmgr32=n,b WZINFO_DEVICE_TREE=$tree

windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

# run NAME PROGRAM FIXTURES: one run in the shared folder, reports kept.
run() {
  local name=$1 program=$2 fixtures=$3
  cp "$fixtures/devtree/cfgmgr32.dll" "$work/cfgmgr32.dll"
  (cd "$work" && wine "$program" </dev/null >/dev/null 2>&1) || true
  for kind in txt json; do
    [ -s "$work/wzresult.$kind" ] || { echo "real_runs.sh: $program wrote no wzresult.$kind" >&2; exit 1; }
    mv "$work/wzresult.$kind" "$out/$name.$kind"
  done
}

mods=$(windows_path "$work/mods")
mkdir -p "$work/mods"
printf '[general]\r\npause=0\r\njson=1\r\nhashes=1\r\ndevicedetails=1\r\nproblemdevices=1\r\n[files]\r\nkernel32.dll\r\n%s\\net.dll\r\n%s\\core.dll\r\n[folders]\r\n%s=*.dll\r\n[devices]\r\nPCI\\VEN_\r\nroot\\winebus\r\n' \
  "$mods" "$mods" "$mods" > "$work/wzinfo.ini"
cp "$fx64/fx_version_xp.dll" "$work/mods/net.dll"
cp "$fx64/fx_record_and_version.dll" "$work/mods/core.dll"
cp "$build/dist/wzinfo_x64.bin" "$work/"
run run1 wzinfo_x64.bin "$fx64"
cp "$fx64/fx_special_with_text.dll" "$work/mods/net.dll"
run run2 wzinfo_x64.bin "$fx64"
rm "$work/wzinfo_x64.bin"
cp "$build/dist/wzinfo.exe" "$work/"
run run3 wzinfo.exe "$fx32"
