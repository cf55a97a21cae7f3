#!/usr/bin/env bash
# Checks every committed C++ source against the style in .clang-format; lists the files that are
# off and exits 1 when there is any. Fix them with: clang-format -i FILE...
#   bash tools/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || {
    echo "check-format: clang-format is missing (apt-get install clang-format)" >&2
    exit 1
}
report=$(git ls-files -z -- '*.cpp' '*.h' |
    xargs -0 -n 40 -P "$(nproc)" clang-format --dry-run --Werror 2>&1 >/dev/null || true)
off=$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' |
    sort -u)
if [ -n "$off" ]; then
    echo "check-format: files off the committed style (clang-format -i them):" >&2
    printf '  %s\n' $off >&2
    exit 1
fi
if [ -n "$report" ]; then
    printf '%s\n' "$report" >&2
    echo "check-format: clang-format failed" >&2
    exit 1
fi
echo "check-format: every C++ source keeps the committed style"
