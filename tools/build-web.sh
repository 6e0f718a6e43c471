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
cp web/index.html web/style.css web/app.js web/tessa.js web/service-worker.js "$site/"
cp build-web/tessaquorbine-core.js build-web/tessaquorbine-core.wasm "$site/"
cp -r data/patches data/spoilermap "$site/data/"
rm -f "$site/data/patches/README.md"
echo "Web page built in $site"
