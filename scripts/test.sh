#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test layer: host tests
# under sanitizers, the Windows unit tests and the end-to-end runs under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
ctest --test-dir build -j "$(nproc)" --output-on-failure
