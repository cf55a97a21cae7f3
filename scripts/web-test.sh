#!/usr/bin/env bash
# Builds the browser build and plays a session of it in Debian's headless Chromium
# (ports/web/test/browser-test.mjs): scripts/web-test.sh [BUILD_DIR]. With the desktop build in build/
# its host lines are compared with the browser's.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-web}
bash scripts/install-web-deps.sh
bash scripts/build-web.sh "$dir"
# The page is served with the licences of what it ships.
for notice in LICENSE THIRD_PARTY_NOTICES.md main_font.LICENSE.txt; do
    [ -s "$dir/site/$notice" ] || { echo "web test: $notice is not in the site" >&2; exit 1; }
done
# The desktop build's host lines are the reference when it is there.
[ -x build/twinestep ] && export DESKTOP_GAME=build/twinestep
node ports/web/test/browser-test.mjs "$dir/site" "$dir/browser-test"
