#!/usr/bin/env bash
# Builds the web page and runs its tests: the same bytes as the native tool (which tools/build.sh
# builds in build/), and a run in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tests compare the page with the native tool and make their synthetic images with its helpers:
# without that build every test would fail, so say what is missing instead.
native="${TESSA_BUILD_DIR:-build}"
missing=()
for program in cli/tessaquorbine-cli tests/write_synthetic_rom tests/race_reference; do
  [ -x "$native/$program" ] || missing+=("$native/$program")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "The web tests need the native build first (tools/build.sh builds it in build/, or set" >&2
  echo "TESSA_BUILD_DIR to another build folder). Missing: ${missing[*]}" >&2
  exit 1
fi
tools/install-deps.sh web
tools/build-web.sh
node --test web/tests/
