#!/usr/bin/env bash
# The long runs after scripts/test.sh: every fuzz target for longer than the
# test command's few seconds (WZINFO_SOAK_SECONDS, 30 s by default; CTest's
# label "soak"). Needs the build that scripts/test.sh made.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CTestTestfile.cmake ]; then
  echo "No build yet: run  bash scripts/test.sh  first." >&2
  exit 1
fi
started=$SECONDS
status=0
ctest --test-dir build -j "$(nproc)" --output-on-failure --label-regex soak || status=$?
echo "Soak $((SECONDS - started)) s."
exit "$status"
