#!/usr/bin/env bash
# Assembles the app's package from the arm64 library and the assets:
#   scripts/build-apk.sh LIBTWINESTEP_SO [OUT_APK]     (default build/twinestep.apk)
# The manifest, assets/ and lib/arm64-v8a/libtwinestep.so, aligned with zipalign and signed with
# a debug key made here (v1 to v3). A layout check only: the library links glibc, not Android's
# bionic, and there is no compiled Java in it (README, "The Android package").
set -euo pipefail
cd "$(dirname "$0")/.."
library=${1:?usage: scripts/build-apk.sh LIBTWINESTEP_SO [OUT_APK]}
out=${2:-build/twinestep.apk}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# aapt resolves the manifest's android: attributes against a framework package.
aapt package -f -x -M ports/android/apk/framework/AndroidManifest.xml -S ports/android/apk/framework/res \
    -F "$work/framework.apk"
aapt package -f -M ports/android/apk/AndroidManifest.xml -I "$work/framework.apk" -A assets \
    -F "$work/unaligned.apk"
mkdir -p "$work/stage/lib/arm64-v8a"
aarch64-linux-gnu-strip --strip-unneeded -o "$work/stage/lib/arm64-v8a/libtwinestep.so" "$library"
# Stored, not deflated: the phone maps native libraries straight from the package.
(cd "$work/stage" && aapt add -0 .so "$work/unaligned.apk" lib/arm64-v8a/libtwinestep.so >/dev/null)
zipalign -f -p 4 "$work/unaligned.apk" "$work/aligned.apk"

keytool -genkeypair -keystore "$work/debug.keystore" -storepass android -keypass android \
    -alias androiddebugkey -keyalg RSA -keysize 2048 -validity 10000 \
    -dname "CN=Android Debug,O=Android,C=US" >/dev/null 2>&1
mkdir -p "$(dirname "$out")"
apksigner sign --ks "$work/debug.keystore" --ks-pass pass:android --key-pass pass:android \
    --ks-key-alias androiddebugkey --min-sdk-version 21 --v1-signing-enabled true \
    --v2-signing-enabled true --v3-signing-enabled true --out "$out" "$work/aligned.apk"
rm -f "$out.idsig"
echo "build-apk: $out"
