#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and runs every test: the style and asset checks, a normal
# build, then a build with AddressSanitizer and UndefinedBehaviorSanitizer, then a minute of
# fuzzing of each reader of data files.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# House habits first, since they fail in seconds: the committed C++ style, includes that point
# one way, and assets that the generator in tools/ reproduces byte for byte.
bash tools/check-format.sh
bash tools/check-layers.sh
bash tools/check-reproducible.sh

# Tests and benchmarks on, whatever scripts/play.sh configured the folder with.
bash scripts/build.sh build -DTWINESTEP_TESTS=ON -DTWINESTEP_BENCH=ON
ctest --test-dir build --output-on-failure -j "$jobs"
# The game in a real window on a virtual display, with a screenshot.
bash scripts/window-smoke.sh build/twinestep build/window-smoke
# The committed screenshots are what the game draws now.
bash scripts/check-screenshots.sh build/twinestep
# The Debian package: built, installed, played, removed.
bash scripts/package-test.sh build
# The phone's library cross-built for arm64 and replayed under qemu, the APK assembled and
# checked, and the desktop game played from the APK's assets.
bash scripts/phone-test.sh build
# Every command the README gives, run as written on a copy of this checkout.
bash scripts/readme-test.sh

# The browser build, played in headless Chromium.
bash scripts/web-test.sh build-web

# Every benchmark runs once, briefly, so they keep working; no timing is judged here (the
# figures come from bash scripts/bench.sh).
smoke=$(mktemp -d)
trap 'rm -rf "$smoke"' EXIT
for source in bench/*.cpp; do
    bench=build/bench/$(basename "$source" .cpp)
    extra=()
    [ "$(basename "$bench")" = ProcessBench ] && extra=(--play-frames=600)
    "$bench" --benchmark_min_time=0.001 "${extra[@]}" \
        --benchmark_out="$smoke/$(basename "$bench").json" --benchmark_out_format=json >/dev/null
done
python3 bench/report.py --check "$smoke"/*.json
echo "benchmark smoke run: every benchmark ran"

bash scripts/build.sh build-asan -DTWINESTEP_SANITIZE=ON -DTWINESTEP_BENCH=OFF
# The JVM handles its own SIGSEGV; leak checks run where no JVM is involved.
ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Every tests/fuzz/fuzz_NAME.cpp runs for 60 s, all side by side; a new target joins by itself.
bash scripts/fuzz.sh 60
