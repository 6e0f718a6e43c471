#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh
# The shipped patch files must be exactly what their sources assemble to.
tools/build-patches.sh --check
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
