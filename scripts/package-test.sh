#!/usr/bin/env bash
# Builds the Debian package from a built tree, installs it with dpkg, checks and plays the
# installed game, and removes the package again:
#   scripts/package-test.sh [BUILD_DIR]      (as root, or with sudo; CI runs it as root)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
work=$(mktemp -d)
installed=0
cleanup() {
    if [ "$installed" -eq 1 ]; then "${sudo_cmd[@]}" dpkg -r twinestep >/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package test: $*" >&2; exit 1; }

# A package built before a change must not be the one tested.
rm -f "$build"/twinestep_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$build"/twinestep_*.deb)
echo "package test: built $deb"
dpkg-deb -I "$deb" > "$work/control"
grep -q "^ Depends: .*libsdl2-2.0-0" "$work/control" || fail "no shared-library dependencies"
dpkg-deb -c "$deb" > "$work/contents"
for path in ./usr/bin/twinestep ./usr/share/twinestep/assets/data/stages.plist \
    ./usr/share/twinestep/twinestep-host.jar ./usr/share/applications/jp.kirune.Twinestep.desktop \
    ./usr/share/metainfo/jp.kirune.Twinestep.metainfo.xml \
    ./usr/share/icons/hicolor/256x256/apps/twinestep.png ./usr/share/man/man6/twinestep.6.gz \
    ./usr/share/doc/twinestep/copyright ./usr/share/doc/twinestep/THIRD_PARTY_NOTICES.md; do
    grep -q " $path\$" "$work/contents" || fail "$path is not in the package"
done

if dpkg-query -W -f='${Status}' twinestep 2>/dev/null | grep -q "install ok installed"; then
    fail "a twinestep package is installed already; remove it first"
fi
"${sudo_cmd[@]}" dpkg -i "$deb" >/dev/null
installed=1

version=$(dpkg-deb -f "$deb" Version)
[ "$(/usr/bin/twinestep --version)" = "twinestep $version" ] || fail "--version"
desktop-file-validate /usr/share/applications/jp.kirune.Twinestep.desktop
appstreamcli validate --no-net /usr/share/metainfo/jp.kirune.Twinestep.metainfo.xml >/dev/null ||
    fail "the AppStream metadata does not validate"
appstream-util validate-relax --nonet /usr/share/metainfo/jp.kirune.Twinestep.metainfo.xml >/dev/null ||
    fail "the AppStream metadata does not validate (appstream-util)"
zcat /usr/share/man/man6/twinestep.6.gz | grep -q "^\.SH SYNOPSIS" || fail "the manual page"

# A clear of stage 1 from the installed assets into a scratch data folder, started and flown by
# attract mode from the title, away from the source tree.
(cd / && SDL_AUDIODRIVER=dummy timeout 120 /usr/bin/twinestep --headless --autoplay --frames 3000 \
    --data-dir "$work/data" --seed 1 --start-time 1800000000 >"$work/run.log" 2>&1) ||
    { cat "$work/run.log" >&2; fail "the installed game failed"; }
cleared=$(sqlite3 "$work/data/settings.sqlite" \
    "SELECT value FROM settings WHERE key = 'Twinestep_StageCleared_1'")
[ "$cleared" = 1 ] || { tail -20 "$work/run.log" >&2; fail "stage 1 was not cleared"; }

"${sudo_cmd[@]}" dpkg -r twinestep >/dev/null
installed=0
[ ! -e /usr/bin/twinestep ] && [ ! -e /usr/share/twinestep ] || fail "files left after removal"
echo "package test: installed, played stage 1 to its clear, removed"
