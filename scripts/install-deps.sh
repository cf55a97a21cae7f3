#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, plays and tests with:
#   scripts/install-deps.sh          everything (tests, benchmarks, fuzzing, packaging)
#   scripts/install-deps.sh play     only what building and playing the game needs
#   scripts/install-deps.sh package  that and what making its Debian package needs
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev
    libsqlite3-dev libpugixml-dev libzip-dev
    openjdk-17-jdk-headless
)
mode=${1:-all}
if [ "$mode" = package ]; then
    packages+=(dpkg-dev file)
elif [ "$mode" != play ]; then
    packages+=(
        git sqlite3
        libegl-dev libgles-dev libegl1-mesa-dev libgles2-mesa-dev libegl-mesa0 libgl1-mesa-dri
        libgtest-dev libgmock-dev libbenchmark-dev
        default-jdk-headless
        clang libclang-rt-14-dev clang-format
        xvfb xauth x11-utils
        e2fsprogs strace
        python3-pil python3-fonttools sox lame fonts-vlgothic
        python3-matplotlib
        dpkg-dev file desktop-file-utils appstream appstream-util man-db
    )
fi
bash "$(dirname "$0")/apt-install.sh" "${packages[@]}"
