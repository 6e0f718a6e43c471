#!/usr/bin/env bash
# Configures (once) and builds the batch's tests with ThreadSanitizer in build-tsan/, warnings as
# errors. Only what the batch needs: the tool and its test suites (the batch runs on several threads).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build-tsan/CMakeCache.txt ]; then
    cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSA_SANITIZE_THREAD=ON \
        -DCMAKE_CXX_FLAGS=-Werror -DTESSA_BUILD_FRONTEND=OFF -DTESSA_BUILD_BENCH=OFF
fi
cmake --build build-tsan -j"$(nproc)" --target tessaquorbine-cli test_batch test_cli
