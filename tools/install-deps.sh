#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, only when some are missing.
set -euo pipefail
# dpkg-dev and file: the package's dependencies worked out from the binaries; desktop-file-utils
# and appstream: the checks of the desktop entry and the metainfo (tools/check-package.sh).
packages=(cmake g++ make pkg-config qt6-base-dev nlohmann-json3-dev libssl-dev libcli11-dev
          libgtest-dev libgmock-dev libbenchmark-dev cc65 xvfb xauth
          dpkg-dev file desktop-file-utils appstream)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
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
