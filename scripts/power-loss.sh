#!/usr/bin/env bash
# The long run of the power-loss test: many random crash states per operation of each recorded
# session instead of CI's few, then the figures (states built, distinct, losing) per scenario.
# Usage: bash scripts/power-loss.sh [build folder] [random states per cut]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
per_cut=${2:-64}
[ -x "$build/reliability_tests" ] || { echo "build the tests first: $build/reliability_tests" >&2; exit 1; }
TWINESTEP_POWER_LOSS_RANDOM=$per_cut "$build/reliability_tests" --gtest_filter='PowerLossTest.*' \
    | grep -E '^power loss|^\[  (PASSED|FAILED) ' 
