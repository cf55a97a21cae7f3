#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, plays and tests with.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config git
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev
    libsqlite3-dev sqlite3 libpugixml-dev libzip-dev
    libegl-dev libgles-dev libegl1-mesa-dev libgles2-mesa-dev libegl-mesa0 libgl1-mesa-dri
    libgtest-dev libgmock-dev libbenchmark-dev
    openjdk-17-jdk-headless default-jdk-headless
    clang libclang-rt-14-dev clang-format
    xvfb xauth
    e2fsprogs strace
    python3-pil python3-fonttools sox lame fonts-vlgothic
    python3-matplotlib
)
bash "$(dirname "$0")/apt-install.sh" "${packages[@]}"
