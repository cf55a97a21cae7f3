#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and plays it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
exec build/twinestep "$@"
