# Sourced by compare_reports.sh: runs the programs of both builds on one
# configuration and compares what each run leaves: wzresult.txt,
# wzresult.json and the console (standard output, then the exit code and
# any standard error).
# Uses root, work, old, new, odd, tree (set by the caller).

win() { echo "Z:${1//\//\\}"; }
# A run's folder name: its label with every other character made "_".
slug() { echo "$1" | tr -c 'a-zA-Z0-9\n' '_'; }

# The processor the runs are pinned to: the CPUID dump's APIC and x2APIC
# IDs name the core a run happened to start on.
run_cpu=$(taskset -cp $$ | sed -E 's/.*: //; s/[-,].*//')

# The device tree the cfgmgr32.dll fixture lays over Wine's devices (Wine
# itself answers no parent, child or sibling): a bus with three children, a
# chain of three levels below it, and devices in trouble, so that parents,
# neighbourhoods, states and the problem devices all have something to show.
device_tree='PCI\VEN_0000>#1;DISPLAY\DEFAULT_MONITOR>PCI\VEN_0000;ROOT\WINE\WINEBUS>PCI\VEN_0000'
device_tree+=';ROOT\WINE\WINEUSB>PCI\VEN_0000;WINEBUS\VID_845E&PID_0001>ROOT\WINE\WINEBUS'
device_tree+=';WINEBUS\VID_845E&PID_0002>ROOT\WINE\WINEBUS;HID\VID_845E&PID_0001>WINEBUS\VID_845E&PID_0001'
device_tree+=';HID\VID_845E&PID_0002>WINEBUS\VID_845E&PID_0002'
device_tree+=';state:ROOT\WINE\WINEBUS=0x40a,43;state:PCI\VEN_0000=0x400,28;state:WINEBUS\VID_845E&PID_0001=0x400,22'
device_tree+=';state:ROOT\WINE\WINEUSB=0x400,10;state:HID\VID_845E&PID_0001=0x2,0;state:DISPLAY\DEFAULT_MONITOR=0xa,0'

crlf() { sed 's/$/\r/'; }

# One [folders] entry and the JSON report.
folders_config() {  # folder mask
  printf '[general]\njson=1\n[folders]\n%s=%s\n' "$1" "$2" | crlf
}

# Every section and switch; EXTRA adds [general] lines. Entries in upper
# or lower case that match only with ignorecase=1 make that switch show.
full_config() {  # extra general lines
  local t o
  t=$(win "$tree") o=$(win "$odd")
  {
    printf '[general]\ntestprocessor=1\njson=1\nidentity=1\nsystemdetails=1\ndevicedetails=1\n'
    printf 'problemdevices=1\nhashes=1\nsignatures=1\n%s' "$1"
    printf '[files]\nkernel32.dll\nC:\\windows\\system32\\user32.dll\nno_such_file.dll\n'
    printf '%s\\no_such.dll\n%s\\text.dll\n%s\\folder.dll\nC:\\windows\n%s\\held_for_writing.dll\n' "$o" "$o" "$o" "$o"
    # In the profile folder Wine names after the user: what redact=1 masks.
    printf 'C:\\users\\%s\\no_such_app.dll\n' "${USER:-$(id -un)}"
    # The tree's first modules hold one copy of every kind it has; hashing
    # and checking all 2,000 would take minutes a run.
    printf '[folders]\n%s=m??.dll\n%s=*\n%s=M1?.DLL\n%s\\no_such_folder=*\n%s=*.nomatch\n' "$t" "$o" "$t" "$o" "$o"
    printf '%s\\text.dll=*\n%%SystemRoot%%\\system32=kernel32.dll\n' "$o"
    printf '[devices]\nroot\\winebus,P,N0,N-1,N1\nHID\\VID_845E,P,N0,N2\nhid\\vid_845e&pid_0002,P,N-1\n'
    printf 'PCI\\VEN_,P,N0\nWINEBUS\\VID_845E,P,N-1\nNO\\SUCH\\DEVICE,P\n'
    printf '[exfolders]\nC:\\no\\such\\folder\n'
  } | crlf
}

# Runs one program of one build alone (wzinfo.exe cannot hand the run on)
# in the folder out, with the configuration config; with a tree, through the
# device-tree fixture of the current build (the same for both builds).
run_wzinfo() {  # dist program env config out [device_tree]
  local dist=$1 program=$2 env=$3 config=$4 out=$5 tree_table=${6:-} extra=() status
  rm -rf "$out" && mkdir -p "$out"
  cp "$dist/$program" "$out/"
  # The configuration comes through $(...), which drops its last line end.
  printf '%s\n' "$config" > "$out/wzinfo.ini"
  if [ -n "$tree_table" ]; then
    local arch=win64
    [ "$program" = wzinfo.exe ] && arch=win32
    cp "$root/build/$arch/fixtures/devtree/cfgmgr32.dll" "$out/"
    extra=(WINEDLLOVERRIDES=cfgmgr32=n,b "WZINFO_DEVICE_TREE=$tree_table")
  fi
  status=0
  (cd "$out" && env $env "${extra[@]}" taskset -c "$run_cpu" wine "$program" </dev/null >console.txt 2>stderr.txt) ||
    status=$?
  printf '\n[exit code %d]\n' "$status" >> "$out/console.txt"
  # The programs write nothing to standard error; whatever does is shown.
  if [ -s "$out/stderr.txt" ]; then
    { echo '[standard error]'; cat "$out/stderr.txt"; } >> "$out/console.txt"
  fi
}

# Both programs of both builds on one configuration; one line per output.
compare_runs() {  # label prefix_env config [device_tree]
  local label=$1 env=$2 config=$3 tree_table=${4:-} slug program side dist
  slug=$(slug "$label")
  for program in wzinfo_x64.bin wzinfo.exe; do
    for side in old new; do
      dist=$old
      [ "$side" = new ] && dist=$new
      run_wzinfo "$dist" "$program" "$env" "$config" "$work/runs/$side/$slug/$program" "$tree_table"
    done
    for output in wzresult.txt:text wzresult.json:json console.txt:console; do
      compare_outputs "$label" "$program ${output#*:}" \
        "$work/runs/old/$slug/$program/${output%:*}" "$work/runs/new/$slug/$program/${output%:*}"
    done
  done
}
