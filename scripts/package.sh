#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine with what the game and its packaging need, builds the game
# alone (as scripts/play.sh does) and makes its Debian package, build/twinestep_VERSION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
# cpack's Debian generator finds the libraries' packages with dpkg-shlibdeps (dpkg-dev).
bash scripts/install-deps.sh package
cmake -S . -B build -G Ninja -DTWINESTEP_TESTS=OFF -DTWINESTEP_BENCH=OFF -DTWINESTEP_FUZZ=OFF \
    >/dev/null
cmake --build build -j "$(nproc)" --target twinestep twinestep-host packaging_files
rm -f build/twinestep_*.deb
(cd build && cpack -G DEB >/dev/null)
ls build/twinestep_*.deb
