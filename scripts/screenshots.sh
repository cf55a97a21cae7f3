#!/usr/bin/env bash
# Regenerates every screenshot of docs/screenshots/ with the headless driver, each from a
# committed replay script through the whole game:
#   scripts/screenshots.sh [GAME_EXECUTABLE] [OUT_DIR]     (default OUT_DIR: docs/screenshots)
# scripts/check-screenshots.sh takes them into a scratch folder and compares.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/twinestep}
out=${2:-docs/screenshots}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

store() {  # store NAME KEY=VALUE...: a fresh settings database with these saved values
    local db="$work/$1/settings.sqlite"
    mkdir -p "$work/$1"
    shift
    sqlite3 "$db" "CREATE TABLE settings(key TEXT PRIMARY KEY, value);"
    for pair in "$@"; do
        sqlite3 "$db" "INSERT INTO settings VALUES('Twinestep_${pair%%=*}', ${pair#*=});"
    done
}

replay() {  # replay NAME SCRIPT SEED START_TIME: the script on the store NAME, shots in work/NAME
    "$game" --headless --no-java --window 360x640 --data-dir "$work/$1" --script "$2" \
        --screenshot-dir "$work/shots-$1" --seed "$3" --start-time "$4" > "$work/$1.log" 2>&1 ||
        { cat "$work/$1.log" >&2; exit 1; }
}

# The tour: title, stage select, the help of stage 1, a run, its result.
store tour IsTutorialDone=1
replay tour docs/scripts/tour.txt 1 2000000000
for shot in title stage_select help run result; do
    cp "$work/shots-tour/$shot.png" "$out/tour_$shot.png"
done

# Each mechanic a little after its second point (scripts written by tests/run/MechanicScriptTest).
open=(IsTutorialDone=1)
for id in $(seq 1 10); do open+=("StageUnlocked_$id=1"); done
for type in $(seq 2 10); do
    store "mechanic$type" "${open[@]}"
    replay "mechanic$type" "docs/scripts/mechanic_type$type.txt" 20261223 1798761600
    cp "$work/shots-mechanic$type/mechanic_type$type.png" "$out/"
done

# The tutorial from a fresh store, cleared (script written by tests/tutorial/TutorialScriptTest).
store tutorial
replay tutorial tests/tutorial/scripts/tutorial_clear.txt 20261223 1798761600
for shot in help hint ending; do
    cp "$work/shots-tutorial/tutorial_clear_$shot.png" "$out/tutorial_$shot.png"
done
cp "$work/shots-tutorial/tutorial_clear_result.png" "$out/tutorial_clear.png"

bash scripts/front-screenshots.sh "$game" "$out"
echo "screenshots in $out"
