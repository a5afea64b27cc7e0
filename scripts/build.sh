#!/usr/bin/env bash
# Configures and builds everything: host tests, both Windows programs and
# their tests, and build/dist/ with wzinfo.exe, wzinfo_x64.bin, wzinfo.ini.
set -euo pipefail
cd "$(dirname "$0")/.."

# Say what is missing before CMake fails on it with a compiler error.
missing=()
for tool in cmake g++ i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix wine openssl osslsigncode; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -d /usr/src/googletest ] || missing+=("googletest sources in /usr/src/googletest")
if [ ${#missing[@]} -gt 0 ]; then
  echo "Missing: ${missing[*]}" >&2
  echo "Install everything with: bash scripts/setup.sh (as root, on Debian)" >&2
  exit 1
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j "$(nproc)"
