#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh
if [ -x build/frontend/tessaquorbine ]; then
    # Without a display Qt would only stop with its own error; say what can be done instead.
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
        cat >&2 <<'TEXT'
There is no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set.
  Run the window on a virtual X server:  xvfb-run -a ./run.sh
  Or randomize without a window:         build/cli/tessaquorbine-cli --rom metroid.nes --seed 7 --out game.nes
                                         (build/cli/tessaquorbine-cli --help lists its options)
TEXT
        exit 1
    fi
    exec build/frontend/tessaquorbine "$@"
fi
exec build/cli/tessaquorbine-cli --help
