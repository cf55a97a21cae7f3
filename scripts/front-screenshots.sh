#!/usr/bin/env bash
# Takes the front-end screenshots of docs/screenshots/ with the headless driver:
#   scripts/front-screenshots.sh [GAME_EXECUTABLE] [OUT_DIR]
# Each shot starts from saved progress written straight into a fresh settings database.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/twinestep}
out=${2:-docs/screenshots}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

progress() {  # progress NAME KEY=VALUE...
    local db="$work/$1/settings.sqlite"
    mkdir -p "$work/$1"
    shift
    sqlite3 "$db" "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value);"
    for pair in "$@"; do
        sqlite3 "$db" "INSERT OR REPLACE INTO settings VALUES('Twinestep_${pair%%=*}', ${pair#*=});"
    done
}

shoot() {  # shoot NAME SCRIPT_LINES...
    local name=$1
    shift
    printf '%s\n' "$@" > "$work/$name.txt"
    "$game" --headless --window 360x640 --data-dir "$work/$name" --script "$work/$name.txt" \
        --screenshot-dir "$out" --start-time 2000000000 --seed 1 > "$work/$name.log" 2>&1 ||
        { cat "$work/$name.log" >&2; exit 1; }
}

# Stage select: play is at the window centre; stage 1 and 2 sit in the first row.
to_stages='@10 tap 160 284'

progress title
shoot title '@30 screenshot title.png' '@31 quit'

progress stage_select_fresh IsTutorialDone=1
shoot stage_select_fresh "$to_stages" '@100 screenshot stage_select_fresh.png' '@101 quit'

cleared=()
for spec in 1:101:9 2:12:8 3:7:7 4:6:6 5:5:5 6:4:4 7:3:3 8:2:2 9:1:1 10:100:9 11:9:8 12:3:3; do
    IFS=: read -r id clears skin <<< "$spec"
    cleared+=("StageUnlocked_$id=1" "StageCleared_$id=1" "ClearCount_$id=$clears" "UnlockedSkin_$id=$skin")
done
progress stage_select_progress IsTutorialDone=1 MaxUnlockedSkin=9 StageUnlocked_13=1 "${cleared[@]}"
shoot stage_select_progress "$to_stages" '@100 screenshot stage_select_progress.png' '@101 quit'

progress stage_lock IsTutorialDone=1
shoot stage_lock "$to_stages" '@80 tap 128 452' '@120 screenshot stage_lock.png' '@121 quit'

# Skin 5 earned in another stage, skin 3 here.
skins=(IsTutorialDone=1 StageCleared_1=1 ClearCount_1=3 UnlockedSkin_1=3 CurrentSkin_1=3 MaxUnlockedSkin=5)
progress skin_selector "${skins[@]}"
shoot skin_selector "$to_stages" '@80 tap 64 452' '@150 tap 32 537' '@180 screenshot skin_selector.png' '@181 quit'

progress skin_lock "${skins[@]}"
shoot skin_lock "$to_stages" '@80 tap 64 452' '@150 tap 32 537' '@190 tap 268 426' \
    '@240 screenshot skin_lock.png' '@241 quit'
echo "screenshots in $out"
