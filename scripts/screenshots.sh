#!/usr/bin/env bash
# Regenerates every screenshot of docs/screenshots/ with the headless driver:
#   scripts/screenshots.sh [GAME_EXECUTABLE]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/twinestep}
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/tour"
sqlite3 "$work/tour/settings.sqlite" "CREATE TABLE settings(key TEXT PRIMARY KEY, value);
    INSERT INTO settings VALUES('Twinestep_IsTutorialDone', 1);"
"$game" --headless --no-java --window 360x640 --data-dir "$work/tour" --script docs/scripts/tour.txt \
    --screenshot-dir "$work/shots" --seed 1 --start-time 2000000000 > "$work/tour.log" 2>&1 ||
    { cat "$work/tour.log" >&2; exit 1; }
for shot in title stage_select help run result; do cp "$work/shots/$shot.png" "$out/tour_$shot.png"; done
bash scripts/front-screenshots.sh "$game" "$out"
echo "screenshots in $out"
