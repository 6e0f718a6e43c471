#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh
if [ -x build/frontend/tessaquorbine ]; then
    exec build/frontend/tessaquorbine "$@"
fi
exec build/cli/tessaquorbine-cli --help
