#!/usr/bin/env bash
# Configures and builds everything: host tests, both Windows programs and
# their tests, and build/dist/ with wzinfo.exe, wzinfo_x64.bin, wzinfo.ini.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j "$(nproc)"
