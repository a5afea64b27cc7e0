#!/usr/bin/env bash
# Installs what is missing, builds both programs and runs the tool under Wine
# in build/demo/ on the sample configuration examples/wzinfo.ini, then shows
# the report. Each step says what it does and how long it usually takes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/progress.sh
started=$SECONDS

# The set-up says for itself what it installs, or why it cannot.
if ! bash scripts/setup.sh; then
  echo "The set-up did not finish; nothing was built." >&2
  exit 1
fi
mkdir -p build
run_step "Building both programs (the first time about a minute and a half on 2 cores, later seconds; output in build/demo-build.log)" \
         build/demo-build.log bash scripts/build.sh dist

# The plain test prefix, under its locale from the tests' table.
export WINEPREFIX="$PWD/build/wineprefix" WINEDEBUG=-all
locale=$(awk '$1 == "plain" { print $3 }' tests/e2e/wine_prefixes.txt)
export LANG=$locale LC_ALL=$locale
unset LANGUAGE
if [ -f "$WINEPREFIX/system.reg" ]; then
  label="Starting Wine (a few seconds)"
else
  label="Preparing Wine for its first run in build/wineprefix (about 30 seconds, once)"
fi
run_step "$label" build/demo-wine.log tests/e2e/wine_prefix.sh start plain
trap 'tests/e2e/wine_prefix.sh stop plain' EXIT

run=build/demo
rm -rf "$run"
mkdir -p "$run"
cp build/dist/wzinfo.exe build/dist/wzinfo_x64.bin examples/wzinfo.ini "$run"
echo "Running wzinfo.exe under Wine on examples/wzinfo.ini (a few seconds); the report follows."
echo
# The console shows the report and the pause prompt (standard input is not a
# console here, so the pause ends at once). The 32-bit program hands the run
# to the 64-bit one and waits for it.
status=0
(cd "$run" && wine wzinfo.exe </dev/null 2>/dev/null | cat) || status=$?
echo
echo "The run folder is $run/: wzinfo.exe, wzinfo_x64.bin, wzinfo.ini and the report wzresult.txt."
echo "The demo took $((SECONDS - started)) s."
exit "$status"
