#!/usr/bin/env bash
# Configures (once) and builds the non-window parts with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/. Extra arguments are build targets (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build-asan/CMakeCache.txt ]; then
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSA_SANITIZE=ON \
        -DTESSA_BUILD_FRONTEND=OFF -DTESSA_BUILD_BENCH=OFF
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-asan -j"$(nproc)" "${targets[@]}"
