#!/usr/bin/env bash
# Retakes every picture scripts/screenshots.sh makes into a scratch folder and compares each,
# byte for byte, with the committed one in docs/screenshots/, so a change that alters what the
# game draws cannot leave stale pictures behind:
#   scripts/check-screenshots.sh [GAME_EXECUTABLE]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/twinestep}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash scripts/screenshots.sh "$game" "$work/shots" > "$work/log" 2>&1 ||
    { cat "$work/log" >&2; echo "check-screenshots: taking the pictures failed" >&2; exit 1; }
status=0
count=0
for shot in "$work"/shots/*.png; do
    name=$(basename "$shot")
    count=$((count + 1))
    if ! cmp -s "$shot" "docs/screenshots/$name"; then
        echo "check-screenshots: docs/screenshots/$name differs from what the game draws now" >&2
        status=1
    fi
done
if [ "$status" -ne 0 ]; then
    echo "check-screenshots: retake them with bash scripts/screenshots.sh" >&2
    exit 1
fi
echo "check-screenshots: the $count committed pictures are up to date"
