#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each
# for SECONDS seconds, side by side: scripts/fuzz.sh [SECONDS (default 60)] [NAME...]
#
# Every tests/fuzz/fuzz_NAME.cpp is a target, seeded from tests/fuzz/corpus/NAME/ and, when present,
# guided by tests/fuzz/NAME.dict; a new target needs no change here. New inputs that reach new code
# collect in BUILD/corpus/NAME/ (kept between runs); an input that crashes is kept in
# BUILD/crashes/NAME/ and fails the run. BUILD is $TWINESTEP_FUZZ_BUILD_DIR, default build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
dir=${TWINESTEP_FUZZ_BUILD_DIR:-build-fuzz}

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for source in tests/fuzz/fuzz_*.cpp; do
        base=$(basename "$source" .cpp)
        names+=("${base#fuzz_}")
    done
fi
targets=()
for name in "${names[@]}"; do targets+=("fuzz_$name"); done

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWINESTEP_FUZZ=ON \
    -DTWINESTEP_TESTS=OFF -DTWINESTEP_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
for name in "${names[@]}"; do
    mkdir -p "$dir/corpus/$name" "$dir/crashes/$name"
    options=(-max_total_time="$seconds" -timeout=25 -max_len=16384 -print_final_stats=1
             -artifact_prefix="$dir/crashes/$name/")
    [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
    "$dir/fuzz_$name" "${options[@]}" "$dir/corpus/$name" "tests/fuzz/corpus/$name" \
        >"$dir/fuzz_$name.log" 2>&1 &
    pids+=($!)
done

crashed=0
for i in "${!names[@]}"; do
    name=${names[$i]}
    log="$dir/fuzz_$name.log"
    status=0
    wait "${pids[$i]}" || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[^ ]+' "$log" | tail -1 || true)
    if [ "$status" -eq 0 ]; then
        echo "fuzz $name: ${runs:-?} runs in ${seconds} s, ${coverage:-no coverage line}, no crash"
    else
        crashed=$((crashed + 1))
        echo "fuzz $name: FAILED (exit $status) after ${runs:-?} runs; inputs in $dir/crashes/$name/"
        tail -n 60 "$log"
    fi
done
echo "fuzz: $((${#names[@]} - crashed)) passed, $crashed failed"
[ "$crashed" -eq 0 ]
