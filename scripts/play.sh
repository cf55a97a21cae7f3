#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine with what the game needs, builds the game alone (no tests,
# benchmarks or fuzzers) and plays it in a window: scripts/play.sh [GAME OPTIONS...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh play
cmake -S . -B build -G Ninja -DTWINESTEP_TESTS=OFF -DTWINESTEP_BENCH=OFF -DTWINESTEP_FUZZ=OFF \
    >/dev/null
cmake --build build -j "$(nproc)" --target twinestep twinestep-host
exec build/twinestep "$@"
