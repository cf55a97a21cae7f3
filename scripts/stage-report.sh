#!/usr/bin/env bash
# Flies every stage with the autopilot and with naive pilots (hold the middle, hug the top, hug
# the bottom) and writes docs/stages.md and docs/difficulty.png:
#   bash scripts/stage-report.sh [FIRST-LAST] [SEEDS]      (default 1-100, 3 seeds)
# Needs Debian's python3-matplotlib (scripts/install-deps.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
range=${1:-1-100}
seeds=${2:-3}
usage() {
    echo "usage: scripts/stage-report.sh [FIRST-LAST] [SEEDS]   (e.g. 1-100 3)" >&2
    exit 2
}
[[ $range =~ ^([1-9][0-9]*)-([1-9][0-9]*)$ ]] || usage
first=${BASH_REMATCH[1]}
last=${BASH_REMATCH[2]}
[[ $seeds =~ ^[1-9][0-9]*$ ]] && [ "$last" -ge "$first" ] || usage
/usr/bin/python3 -c 'import matplotlib' 2>/dev/null ||
    { echo "stage-report: python3-matplotlib is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
bash scripts/build.sh build >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/stage-report "$first" "$last" "$seeds" assets "$work" > "$work/figures.csv"
/usr/bin/python3 tools/stagereport/render.py "$work/figures.csv" docs/stages.md docs/difficulty.png
echo "stage-report: docs/stages.md and docs/difficulty.png for stages $first-$last, $seeds seeds"
