#!/usr/bin/env bash
# Configures and builds everything: host tests, both Windows programs and
# their tests, and build/dist/ with wzinfo.exe, wzinfo_x64.bin, wzinfo.ini.
#   build.sh [TARGET...]   only these targets (the demo builds "dist" alone)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/need.sh
# Say what is missing before CMake fails on it with a compiler error.
need cmake:cmake make:make g++:g++ clang++:clang wine:wine \
     i686-w64-mingw32-g++-posix:mingw-w64 x86_64-w64-mingw32-g++-posix:mingw-w64 \
     /usr/src/googletest:googletest /usr/include/nlohmann/json.hpp:nlohmann-json3-dev \
     openssl:openssl osslsigncode:osslsigncode

# clang for the host: it compiles the sanitized code and the fuzz targets in
# one build, in about half the time g++ takes.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build -j "$(nproc)" ${1:+--target "$@"}
