#!/usr/bin/env bash
# Configures and builds the browser build with emscripten: scripts/build-web.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-web}
# Debian's emscripten finds its JavaScript optimizer's modules (acorn) only there.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j "$(nproc)"
