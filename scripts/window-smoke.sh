#!/usr/bin/env bash
# Plays the game in a real window on a virtual X display and takes a screenshot of it:
#   scripts/window-smoke.sh [GAME_EXECUTABLE] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/twinestep}
out=${2:-build/window-smoke}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out/window_title.png" "$out/window_select.png"
# The title, then the stage select (the tutorial has been seen on this store).
sqlite3 "$work/settings.sqlite" "CREATE TABLE settings(key TEXT PRIMARY KEY, value);
    INSERT INTO settings VALUES('Twinestep_IsTutorialDone', 1);"
cat > "$work/script.txt" <<'SCRIPT'
@90 screenshot window_title.png
@100 tap 160 290
@200 screenshot window_select.png
@201 quit
SCRIPT
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" "$game" --window 360x640 --data-dir "$work" \
    --script "$work/script.txt" --screenshot-dir "$out" > "$work/log.txt" 2>&1 ||
    { cat "$work/log.txt" >&2; echo "window smoke run failed" >&2; exit 1; }
for shot in window_title.png window_select.png; do
    size=$(stat -c %s "$out/$shot" 2>/dev/null || echo 0)
    # A blank or missing picture is a few hundred bytes at most.
    if [ "$size" -lt 5000 ]; then
        echo "window smoke: $shot missing or blank ($size bytes)" >&2
        exit 1
    fi
done
echo "window smoke: screenshots in $out"
