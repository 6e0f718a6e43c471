#!/usr/bin/env bash
# Builds the web page into build-web/site/: the core compiled to WebAssembly (Emscripten, a build
# folder of its own), the page's files, and the patch files and map pictures it loads.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's Emscripten runs its JavaScript tools with the system's node, which may not look in
# Debian's own node module folder (where acorn is).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
if [ ! -f build-web/CMakeCache.txt ]; then
    emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build-web -j"$(nproc)"
site=build-web/site
rm -rf "$site"
mkdir -p "$site/data"
cp web/index.html web/style.css web/app.js web/tessa.js web/play.js web/play-tracker.js "$site/"
# The emulator for Play, from the lockfile's jsnes (tools/install-deps.sh web installs it).
cp web/node_modules/jsnes/dist/jsnes.min.js "$site/"
# The digests outside a secure context, where the browser has no Web Crypto: the lockfile's
# @noble/hashes, the modules SHA-1, SHA-256 and SHA-512 need (index.html maps its one bare import).
mkdir -p "$site/noble-hashes"
for module in sha2 legacy _md _u64 utils crypto; do
  cp "web/node_modules/@noble/hashes/esm/$module.js" "$site/noble-hashes/"
done
cp web/node_modules/@noble/hashes/LICENSE "$site/noble-hashes/"
cp build-web/tessaquorbine-core.js build-web/tessaquorbine-core.wasm "$site/"
cp -r data/icon.ico data/patches data/spoilermap "$site/data/"
rm -f "$site/data/patches/README.md"
# The list of files the service worker keeps for offline use (the page reads the patch files' names
# from it too), and the content hash that tells the browser a new build replaces the old one.
(cd "$site" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >build-web/files.txt
echo "[$(sed 's/.*/"&"/' build-web/files.txt | paste -sd,)]" >"$site/files.json"
hash=$(cd "$site" && LC_ALL=C sort ../files.txt | xargs -d '\n' sha256sum | sha256sum | cut -c1-16)
sed "s/@BUILD@/$hash/" web/service-worker.js >"$site/service-worker.js"
echo "Web page built in $site"
