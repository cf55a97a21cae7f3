#!/usr/bin/env bash
# Installs what the phone's checks need on Debian 12: the arm64 cross compiler and qemu-user to
# run what it builds, Android's packaging tools, libzip (the desktop reads assets from an APK),
# Mesa's EGL and GLES 2 (the GLES backend is drawn on llvmpipe), and the browser build's sources
# of SQLite and pugixml, which the phone's build compiles too.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(
    g++-aarch64-linux-gnu qemu-user
    aapt zipalign apksigner default-jdk-headless
    libzip-dev zip unzip
    libegl-dev libgles-dev libegl1-mesa-dev libgles2-mesa-dev libegl-mesa0 libgl1-mesa-dri
    libstb-dev sqlite3
)
bash scripts/apt-install.sh "${packages[@]}"
bash scripts/install-web-deps.sh
