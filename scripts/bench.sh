#!/usr/bin/env bash
# Builds in release mode and runs every benchmark, then prints each figure beside its baseline
# (measured in the same run), their ratio and the goal:
#   scripts/bench.sh [BUILD_DIR]      (default build-bench; results in BUILD_DIR/bench-results)
# Each figure is the median of three repetitions.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-bench}
bash scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Release -DTWINESTEP_SANITIZE=OFF -DTWINESTEP_BENCH=ON
out="$dir/bench-results"
rm -rf "$out"
mkdir -p "$out"
for source in bench/*.cpp; do
    name=$(basename "$source" .cpp)
    bench=$dir/bench/$name
    echo "== $name" >&2
    "$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
        --benchmark_out="$out/$name.json" --benchmark_out_format=json >&2
done
python3 bench/report.py "$out"/*.json | tee "$out/figures.md"
