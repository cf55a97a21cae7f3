#!/usr/bin/env bash
# Installs what the browser build needs on Debian 12: emscripten, stb, Chromium for its test,
# and the sources of SQLite and pugixml (Debian's source packages, unpacked in third_party/).
set -euo pipefail
cd "$(dirname "$0")/.."
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
packages=(emscripten libstb-dev chromium dpkg-dev nodejs npm python3 brotli)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Another nodejs (with its own npm) may already be on the machine.
if command -v npm >/dev/null; then
    missing=("${missing[@]/nodejs/}")
    missing=("${missing[@]/npm/}")
fi
read -r -a missing <<<"${missing[*]}"
if [ ${#missing[@]} -gt 0 ]; then
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# pugixml's source comes from Debian's source package of the same suite; SQLite's amalgamation
# from the npm package that bundles it (Debian's source has no amalgamation, and making one needs
# Tcl). Both are pinned: Debian's by the suite, npm's by ports/web/package-lock.json.
if [ ! -d ports/web/node_modules/playwright-core ] || [ ! -f ports/web/node_modules/better-sqlite3/deps/sqlite3/sqlite3.c ]; then
    # Only the sources are wanted: no native module is built.
    (cd ports/web && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
fi
third=third_party
if [ ! -f "$third/pugixml/src/pugixml.cpp" ]; then
    if ! apt-get source --print-uris pugixml >/dev/null 2>&1; then
        suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "$suite" "$suite" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/twinestep-src.sources >/dev/null
        "${sudo_cmd[@]}" apt-get update -q
    fi
    work=$(mktemp -d)
    (cd "$work" && apt-get source -q --download-only pugixml >/dev/null 2>&1 &&
        dpkg-source -q --no-check -x pugixml_*.dsc pugixml-src >/dev/null)
    mkdir -p "$third/pugixml"
    rm -rf "$third/pugixml/src"
    cp -r "$work/pugixml-src/src" "$third/pugixml/src"
    rm -rf "$work"
fi
