#!/usr/bin/env bash
# Builds the web page and runs its tests: the same bytes as the native tool (which tools/build.sh
# builds in build/), and a run in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh web
tools/build-web.sh
node --test web/tests/
