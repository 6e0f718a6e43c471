#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, only when some are missing.
# With the argument "web", also the web page's toolchain and test tools: Emscripten, Node with npm,
# Chromium, and the npm packages of web/package-lock.json. With "fuzz", also clang and its
# libFuzzer and sanitizer runtimes.
set -euo pipefail
# dpkg-dev and file: the package's dependencies worked out from the binaries; desktop-file-utils
# and appstream: the checks of the desktop entry and the metainfo (tools/check-package.sh). qt6-svg-dev:
# the live Map window draws the map's SVG; lua5.1 and fceux: the tests of the fceux connector;
# clang-format: the layout check (tools/check-format.sh), Debian 12's version 14.
packages=(cmake g++ make pkg-config qt6-base-dev nlohmann-json3-dev libssl-dev libcli11-dev
          libgtest-dev libgmock-dev libbenchmark-dev cc65 xvfb xauth
          qt6-svg-dev lua5.1 fceux
          dpkg-dev file desktop-file-utils appstream clang-format)
web=false
if [ "${1:-}" = web ]; then
    web=true
    packages+=(emscripten nodejs chromium)
fi
if [ "${1:-}" = fuzz ]; then
    packages+=(clang libclang-rt-dev)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Some Node builds carry their own npm; Debian's comes as a package of its own.
if $web && ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        SUDO=()
    elif command -v sudo >/dev/null 2>&1; then
        SUDO=(sudo)
    else
        echo "Missing packages (${missing[*]}); install them as root with apt-get." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${SUDO[@]}" apt-get update -qq
    "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if $web; then
    cd "$(dirname "$0")/../web"
    # Exactly the lockfile's packages, and no browser download: the tests use the system's Chromium.
    if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
        PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
    fi
fi
