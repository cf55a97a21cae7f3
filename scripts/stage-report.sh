#!/usr/bin/env bash
# Flies every stage with the autopilot, the human-like pilot and the naive pilots (the middle,
# and several heights along each edge) and writes docs/stages.md and docs/difficulty.png:
#   bash scripts/stage-report.sh [FIRST-LAST] [SEEDS]      (default 1-200, 3 autopilot seeds)
# Stages fly in five processes side by side (STAGE_REPORT_JOBS to change that); the figures stay
# in the CSV file STAGE_REPORT_FIGURES names, if set.
# Needs Debian's python3-matplotlib (scripts/install-deps.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
range=${1:-1-200}
seeds=${2:-3}
jobs=${STAGE_REPORT_JOBS:-5}
usage() {
    echo "usage: scripts/stage-report.sh [FIRST-LAST] [SEEDS]   (e.g. 1-200 3)" >&2
    exit 2
}
[[ $range =~ ^([1-9][0-9]*)-([1-9][0-9]*)$ ]] || usage
first=${BASH_REMATCH[1]}
last=${BASH_REMATCH[2]}
[[ $seeds =~ ^[1-9][0-9]*$ ]] && [[ $jobs =~ ^[1-9][0-9]*$ ]] && [ "$last" -ge "$first" ] || usage
/usr/bin/python3 -c 'import matplotlib' 2>/dev/null ||
    { echo "stage-report: python3-matplotlib is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$jobs" --target stage-report >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Chunks of five stages, each flown by a game of its own on a store of its own.
for ((from = first; from <= last; from += 5)); do
    echo "$from $((from + 4 < last ? from + 4 : last))"
done | xargs -P "$jobs" -L 1 sh -c \
    'mkdir -p "$1/store-$2" && build/stage-report "$2" "$3" "$0" assets "$1/store-$2" \
         > "$1/part-$2.csv" 2>/dev/null' "$seeds" "$work"
{
    head -n 1 "$work/part-$first.csv"
    for ((from = first; from <= last; from += 5)); do tail -n +2 "$work/part-$from.csv"; done
} > "$work/figures.csv"
[ -z "${STAGE_REPORT_FIGURES:-}" ] || cp "$work/figures.csv" "$STAGE_REPORT_FIGURES"
/usr/bin/python3 tools/stagereport/render.py "$work/figures.csv" docs/stages.md docs/difficulty.png
echo "stage-report: docs/stages.md and docs/difficulty.png for stages $first-$last, $seeds seeds"
