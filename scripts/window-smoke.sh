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

# The window as a desktop sees it: its class (the launcher entry's StartupWMClass), its icon, and
# a title that says progress is not being saved when the data folder cannot be made.
echo "not a folder" > "$work/file"
printf '@300 quit\n' > "$work/quit.txt"
cat > "$work/inspect.sh" <<INSPECT
set -u
"$game" --no-java --data-dir "$work/file/data" --script "$work/quit.txt" > "$work/run2.txt" 2>&1 &
game_pid=\$!
for _ in \$(seq 50); do
    id=\$(xwininfo -root -tree | awk '/"KIRUNE Game/ {print \$1; exit}')
    [ -n "\$id" ] && break
    sleep 0.1
done
sleep 1
xwininfo -root -tree > "$work/tree.txt"
[ -n "\$id" ] && xprop -id "\$id" WM_CLASS WM_NAME _NET_WM_ICON > "$work/props.txt" 2>&1
wait "\$game_pid"
INSPECT
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inspect.sh" ||
    { cat "$work/run2.txt" >&2; echo "window smoke: the second run failed" >&2; exit 1; }
props=$(head -c 2000 "$work/props.txt" 2>/dev/null || true)
grep -q 'WM_CLASS(STRING) = "twinestep", "twinestep"' <<<"$props" ||
    { echo "window smoke: window class: $props" >&2; exit 1; }
grep -q '"KIRUNE Game - progress is not being saved"' "$work/tree.txt" ||
    { echo "window smoke: the title does not say progress is not saved" >&2; cat "$work/tree.txt" >&2; exit 1; }
grep -q '_NET_WM_ICON(CARDINAL) = ' <<<"$props" ||
    { echo "window smoke: the window has no icon" >&2; exit 1; }
echo "window smoke: screenshots in $out; class, icon and title checked"
