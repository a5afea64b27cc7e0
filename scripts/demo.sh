#!/usr/bin/env bash
# Installs what is missing, builds both programs and runs the tool under Wine
# in a scratch folder on the sample configuration, then shows the report.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
log=build/demo-build.log
echo "Installing what is missing and building (progress in $log) ..."
if ! { bash scripts/setup.sh && bash scripts/build.sh; } >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "The build failed; the whole log is $log" >&2
  exit 1
fi
export WINEPREFIX="$PWD/build/wineprefix" WINEDEBUG=-all
tests/e2e/wine_prefix.sh start >>"$log" 2>&1
trap 'tests/e2e/wine_prefix.sh stop' EXIT
scratch=$(mktemp -d)
cp build/dist/* "$scratch"
# The console shows the report and the pause prompt (standard input is not a
# console here, so the pause ends at once). The 32-bit program hands the run
# to the 64-bit one and waits for it.
(cd "$scratch" && wine wzinfo.exe </dev/null 2>/dev/null | cat)
echo
echo "== the report is $scratch/wzresult.txt"
