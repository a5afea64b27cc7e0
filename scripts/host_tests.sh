#!/usr/bin/env bash
# The portable code and its tests under sanitizers, without the cross
# compilers or Wine: the quick check after a change to the matcher, the
# reader, the report text or the walks.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/need.sh
need cmake:cmake make:make g++:g++ clang++:clang /usr/src/googletest:googletest
cmake -S . -B build-host -DWZINFO_HOST_ONLY=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-host -j "$(nproc)" --target host_tests wzcompare
ctest --test-dir build-host -j "$(nproc)" --output-on-failure "$@"
