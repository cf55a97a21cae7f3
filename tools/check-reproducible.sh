#!/usr/bin/env bash
# Runs the asset generator twice into fresh folders and compares every file byte for byte, then
# compares the result with the committed assets/, so stale or hand-edited assets are caught.
#   bash tools/check-reproducible.sh
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
committed=$tools/../assets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The two runs side by side, so the check costs one run's time.
bash "$tools/generate-assets.sh" "$work/first" >/dev/null &
first=$!
bash "$tools/generate-assets.sh" "$work/second" >/dev/null &
second=$!
wait "$first"
wait "$second"

compare() {
    local a=$1 b=$2 what=$3
    if ! diff -r -q "$a" "$b"; then
        echo "check-reproducible: $what differ" >&2
        return 1
    fi
}

status=0
compare "$work/first" "$work/second" "two runs of the generator" || status=1
files=$(cd "$work/first" && find . -type f | wc -l)
if [ "$status" -eq 0 ]; then
    echo "check-reproducible: two runs gave the same $files files"
fi
if compare "$work/first" "$committed" "the generated and the committed assets"; then
    echo "check-reproducible: the committed assets are up to date"
else
    status=1
fi
exit "$status"
