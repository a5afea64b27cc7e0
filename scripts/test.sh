#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test layer: host tests
# under sanitizers, the Windows unit tests and the end-to-end runs under Wine,
# a short run of each fuzz target and the release package's check. Ends with
# the time each step took. The longer fuzz runs are scripts/soak.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
bash scripts/setup.sh
setup_time=$((SECONDS - started))

# The tests' Wine prefixes do not depend on the build, so they are made while
# it runs (the first time about half a minute); the tests then find them.
mkdir -p build
WINEPREFIX=$PWD/build/wineprefix tests/e2e/wine_prefix.sh start >build/wine-prefixes.log 2>&1 &
prefixes=$!
stop_wine() {
  wait "$prefixes" 2>/dev/null || true
  WINEPREFIX=$PWD/build/wineprefix tests/e2e/wine_prefix.sh stop >/dev/null 2>&1 || true
}
trap stop_wine EXIT

build_start=$SECONDS
bash scripts/build.sh
build_time=$((SECONDS - build_start))
wait "$prefixes" || echo "Making the Wine prefixes failed (build/wine-prefixes.log); the tests try once more." >&2

tests_start=$SECONDS
status=0
ctest --test-dir build -j "$(nproc)" --output-on-failure --label-exclude soak || status=$?
echo "Set-up $setup_time s, build $build_time s, tests $((SECONDS - tests_start)) s; $((SECONDS - started)) s in all."
exit "$status"
