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
    libegl-dev libgles-dev libegl1-mesa-dev libgles2-mesa-dev libgl1-mesa-dri
    libstb-dev sqlite3
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
bash scripts/install-web-deps.sh
