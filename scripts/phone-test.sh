#!/usr/bin/env bash
# The phone's checks, as far as these machines reach (no NDK, so no bionic):
#   scripts/phone-test.sh [DESKTOP_BUILD_DIR]     (default build, holding build/twinestep)
# 1. The SDL-free library and its replay driver, built for this machine and cross-built for arm64;
#    the tour (stage 1 played to its clear) replayed on both, the arm64 one under qemu-aarch64:
#    the same frame hashes and the same settings, line for line.
# 2. libtwinestep.so exports JNI_OnLoad and the host classes' natives, nothing else.
# 3. The APK assembled (build/twinestep.apk) and checked: aapt's badging and manifest, apksigner's
#    v1 to v3, its listing against assets/.
# 4. The desktop game plays the tour from the APK's assets, leaving the settings a folder leaves.
set -euo pipefail
cd "$(dirname "$0")/.."
desktop=${1:-build}
bash scripts/install-android-deps.sh >/dev/null
jobs=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "phone-test: $*" >&2
    exit 1
}

# -O2 rather than Release's -O3, at which SQLite alone compiles for twice as long.
release=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DTWINESTEP_SDL_FREE=ON)
cmake -S . -B build-phone-host -G Ninja "${release[@]}" >/dev/null
cmake -S . -B build-phone-arm64 -G Ninja "${release[@]}" \
    -DCMAKE_TOOLCHAIN_FILE=ports/android/aarch64-linux-gnu.cmake >/dev/null
# Side by side: each has SQLite's one long compile on its critical path.
cmake --build build-phone-host -j "$jobs" >"$work/build-host.log" 2>&1 &
host_build=$!
cmake --build build-phone-arm64 -j "$jobs" >"$work/build-arm64.log" 2>&1 ||
    { cat "$work/build-arm64.log" >&2; fail "the arm64 build failed"; }
wait "$host_build" || { cat "$work/build-host.log" >&2; fail "the x86-64 SDL-free build failed"; }
file -L build-phone-arm64/libtwinestep.so | grep -q "ARM aarch64" || fail "the library is not arm64"

tour=(--script docs/scripts/tour.txt --seed 1 --start-time 2000000000)
# A store where the tutorial has been seen, as the README's pictures are taken.
fresh_store() {
    mkdir -p "$work/$1"
    sqlite3 "$work/$1/settings.sqlite" "CREATE TABLE settings(key TEXT PRIMARY KEY, value);
        INSERT INTO settings VALUES('Twinestep_IsTutorialDone', 1);"
}
replay() {
    local name=$1
    shift
    fresh_store "$name"
    "$@" --assets assets --data-dir "$work/$name" "${tour[@]}" >"$work/$name.out" 2>"$work/$name.log" ||
        { cat "$work/$name.log" >&2; fail "the $name replay failed"; }
}
replay x86-64 build-phone-host/twinestep-replay
replay arm64 qemu-aarch64 -L /usr/aarch64-linux-gnu build-phone-arm64/twinestep-replay
for line in "setting Twinestep_StageCleared_1=1" "setting Twinestep_ClearCount_1=1"; do
    grep -qxF "$line" "$work/x86-64.out" || fail "the tour did not clear stage 1 (no \"$line\")"
done
[ "$(grep '^screen ' "$work/x86-64.out" | awk '{print $6}' | sort -u | wc -l)" -eq 5 ] ||
    fail "the tour did not draw five different screens"
diff -u "$work/x86-64.out" "$work/arm64.out" ||
    fail "arm64 under qemu drew or saved something other than x86-64"
echo "phone-test: arm64 under qemu replays the tour as x86-64 does: $(grep '^frames' "$work/arm64.out")"

exports=$(aarch64-linux-gnu-nm -D --defined-only build-phone-arm64/libtwinestep.so | awk '{print $3}' | sort)
expected="JNI_OnLoad
Java_jp_kirune_Twinestep_RankingActivity_reportRankingAvailable
Java_jp_kirune_Twinestep_VideoAdActivity_didVideoAdShowFinish
Java_jp_kirune_Twinestep_VideoAdActivity_reportVideoAdAvailable
Java_jp_kirune_Twinestep_VideoAdActivity_reportVideoAdClosed"
[ "$exports" = "$expected" ] || fail "libtwinestep.so exports: $exports"
cmake -DLIBRARY=build-phone-arm64/libtwinestep.so -DNM=aarch64-linux-gnu-nm \
    -P cmake/CheckShippedLibrary.cmake >/dev/null || fail "libtwinestep.so holds driver code"

apk=build/twinestep.apk
bash scripts/build-apk.sh build-phone-arm64/libtwinestep.so "$apk" >/dev/null
aapt dump badging "$apk" >"$work/badging.txt"
for line in "package: name='jp.kirune.Twinestep' versionCode='1' versionName='1.0'" \
    "sdkVersion:'21'" "launchable-activity: name='jp.kirune.Twinestep.Twinestep'  label='Twinestep' icon=''" \
    "native-code: 'arm64-v8a'" "  uses-gl-es: '0x20000'"; do
    grep -qxF "$line" "$work/badging.txt" || fail "aapt dump badging has no \"$line\""
done
activities=$(aapt dump xmltree "$apk" AndroidManifest.xml |
    awk '/E: activity/ {a = 1} a && /A: android:name/ {print; a = 0}' | sed 's/^[^"]*"\([^"]*\)".*/\1/')
[ "$activities" = "jp.kirune.Twinestep.Twinestep
jp.kirune.Twinestep.VideoAdActivity
jp.kirune.Twinestep.RankingActivity" ] || fail "the manifest's activities: $activities"
apksigner verify -v "$apk" >"$work/verify.txt" || fail "apksigner verify refused $apk"
for scheme in "v1 scheme (JAR signing)" "v2 scheme (APK Signature Scheme v2)" \
    "v3 scheme (APK Signature Scheme v3)"; do
    grep -qxF "Verified using $scheme: true" "$work/verify.txt" || fail "not verified by $scheme"
done
zipalign -c -p 4 "$apk" || fail "$apk is not aligned"
aapt list "$apk" | grep -v '^META-INF/' | sort >"$work/listing.txt"
{
    echo AndroidManifest.xml
    echo lib/arm64-v8a/libtwinestep.so
    (cd assets && find . -type f | sed 's|^\./|assets/|')
} | sort >"$work/expected-listing.txt"
diff -u "$work/expected-listing.txt" "$work/listing.txt" || fail "$apk holds other files"
echo "phone-test: $apk verified (badging, three activities, v1-v3, aligned, $(wc -l <"$work/listing.txt") entries)"

# The desktop game plays the tour from the package, as the phone's asset manager would serve it.
settings() {
    sqlite3 "$work/$1/settings.sqlite" "SELECT key || '=' || value FROM settings ORDER BY key"
}
for source in folder package; do
    fresh_store "desktop-$source"
    assets=assets
    [ "$source" = package ] && assets=$apk
    "$desktop/twinestep" --headless --no-java --assets "$assets" --data-dir "$work/desktop-$source" \
        "${tour[@]}" --screenshot-dir "$work/shots-$source" >"$work/desktop-$source.log" 2>&1 ||
        { cat "$work/desktop-$source.log" >&2; fail "the desktop run from the $source failed"; }
done
grep -q "runner: assets from the package" "$work/desktop-package.log" || fail "the package was not read"
settings desktop-package | grep -qxF "Twinestep_StageCleared_1=1" || fail "no clear from the package"
diff -u <(settings desktop-folder) <(settings desktop-package) ||
    fail "the run from the package left other settings than the run from the folder"
for shot in "$work"/shots-folder/*.png; do
    cmp -s "$shot" "$work/shots-package/$(basename "$shot")" ||
        fail "$(basename "$shot") is drawn otherwise from the package"
done
# The SDL-free set keeps its progress as the desktop game does.
diff -u <(settings desktop-folder) <(sed -n 's/^setting //p' "$work/arm64.out") ||
    fail "the phone's library left other settings than the desktop game"
echo "phone-test: the desktop game played the tour from $apk as from assets/, leaving what arm64 left"
